/*
 * Checks that the client accepts an HTTPS peer only when its certificate leads to an authority it
 * trusts. TlsServer makes a self-signed certificate and runs the openssl program as a child
 * process that serves with it. The test fetches the same page twice, first with no caFile and then
 * with that certificate as caFile; nothing else differs, so the two results come down to
 * verification. The server has to be listening before the first fetch, and its destructor stops
 * the child and removes the folder.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/HttpClient.h"
#include "engine/testing/SteppedRuntime.h"
#include "tests/support/FaultServer.h"
#include "tests/support/IoPump.h"

// Passed to the spawn call so that the child inherits this process's environment. POSIX leaves its
// declaration to the program.
extern char** environ;

namespace engine::http {
namespace {

using namespace std::chrono_literals;

// Runs a program to its end with its output discarded; answers its exit code (-1 when it did not run).
int RunQuietly(const std::vector<std::string>& arguments, pid_t* background = nullptr) {
    // Holds pointers into the strings of arguments, which stay alive for the whole call. The
    // closing null entry marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is redirected as well, so a child that reads gets end of file and cannot wait
    // on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno, so any nonzero value means no
    // child was started.
    if (spawned != 0) {
        return -1;
    }
    // In the background case 0 means just that the child was started. The caller takes over the
    // pid and has to end and reap the process.
    if (background != nullptr) {
        *background = pid;
        return 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and reports -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Probes by really connecting over loopback and hanging up at once, without a TLS handshake. The
// port and address go into the structure in network byte order.
bool Listening(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// An HTTPS server with a certificate of its own making ("openssl s_server -www" answers every GET with
// a status page), and the certificate as a file a client can be told to trust.
class TlsServer {
  public:
    // Each failing step records its reason and returns, leaving _ready false, so the test can
    // report the cause.
    TlsServer() {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/war-tls-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            _failure = "no temporary folder";
            return;
        }
        _folder = pattern;
        _cert = (_folder / "cert.pem").string();
        const std::string key = (_folder / "key.pem").string();
        if (RunQuietly({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                        key, "-out", _cert}) != 0) {
            _failure = "openssl req could not make a certificate";
            return;
        }
        _port = test_support::FaultServer::UnusedPort();
        if (RunQuietly({"openssl", "s_server", "-quiet", "-accept", std::to_string(_port), "-cert", _cert,
                        "-key", key, "-www"},
                       &_pid) != 0) {
            _failure = "openssl s_server did not start";
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        // The spawn returns before the child has opened its port, so this polls every 20ms for up
        // to 10s. Fetching earlier could be refused for a reason that has nothing to do with
        // certificates.
        while (!Listening(_port) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        _ready = Listening(_port);
        if (!_ready) {
            _failure = "openssl s_server is not listening on port " + std::to_string(_port);
        }
    }
    ~TlsServer() {
        // The guard matters: _pid is -1 until a server is started, and kill with -1 would signal
        // every process this user may signal.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            // Waiting reaps the child, so no zombie is left, and it has exited before its files
            // are removed.
            int status = 0;
            ::waitpid(_pid, &status, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    bool Ready() const { return _ready; }
    // Why the server is not ready; empty when it is.
    const std::string& Failure() const { return _failure; }
    std::string Address() const { return "https://127.0.0.1:" + std::to_string(_port); }
    const std::string& CertificateFile() const { return _cert; }

  private:
    std::filesystem::path _folder;
    std::string _cert;
    std::uint16_t _port = 0;
    pid_t _pid = -1;
    bool _ready = false;
    std::string _failure;
};

Task<> Fetch(HttpClient* client, std::optional<HttpResponse>* response, std::exception_ptr* error,
             bool* done) {
    try {
        *response = co_await client->SendAsync(HttpRequest::Get("/"));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
}

TEST(HttpClientTls, PeerIsVerifiedAgainstTheSystemStoreOrTheGivenAuthority) {
    TlsServer server;
    // No skip: the openssl program is one of the build's packages, so a machine without a working one
    // is a broken test machine.
    ASSERT_TRUE(server.Ready()) << server.Failure();
    testing::SteppedRuntime runtime;
    // Builds a new client for each call, because the trusted file is part of the settings given at
    // construction. All locals the coroutine points to live until the pump has finished.
    const auto fetch = [&](const std::string& caFile) {
        HttpClientSettings settings;
        settings.baseAddress = server.Address();
        settings.caFile = caFile;
        HttpClient client(settings);
        std::optional<HttpResponse> response;
        std::exception_ptr error;
        bool done = false;
        Task<> task = Fetch(&client, &response, &error, &done);
        EXPECT_TRUE(test_support::PumpUntil(runtime.Get(), [&] { return done; }));
        return std::make_pair(response, error);
    };

    // A certificate nobody vouches for: refused.
    const auto [untrustedResponse, untrustedError] = fetch("");
    EXPECT_FALSE(untrustedResponse.has_value());
    ASSERT_TRUE(untrustedError);
    try {
        std::rethrow_exception(untrustedError);
    } catch (const HttpRequestException& failure) {
        // The TCP connection itself succeeded, so there is no socket error to negate and the code
        // is -1.
        EXPECT_EQ(failure.Code(), -1);
    }

    // The same server with its certificate as the trusted authority: answered.
    const auto [trustedResponse, trustedError] = fetch(server.CertificateFile());
    EXPECT_FALSE(trustedError);
    ASSERT_TRUE(trustedResponse.has_value());
    EXPECT_EQ(trustedResponse->status, 200);
}

}  // namespace
}  // namespace engine::http
