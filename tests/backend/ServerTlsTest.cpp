// HTTPS: given a certificate and a key, the server speaks TLS only.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "tests/backend/BackendTestKit.h"
#include "tests/support/BackendProcess.h"

namespace backend_tests {
namespace {

// A self-signed certificate for 127.0.0.1 with its key, written as PEM files.
void WriteSelfSignedCertificate(const std::string& certificatePath, const std::string& keyPath) {
    // A failed ASSERT returns from this function at once, so each OpenSSL object sits in a
    // unique_ptr with its own free function and is released on that path too.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    ASSERT_NE(key, nullptr);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    // The version field counts from zero, so 2 means X.509 v3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // The offsets are seconds from now: valid since an hour ago and for an hour more, so a small
    // clock difference does not matter.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    // This pointer belongs to the certificate and must not be freed here. Setting the same name as
    // issuer below is what makes the certificate self-signed.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    // Signing comes last because the signature covers the fields set above. The call returns the
    // signature's size, hence the check for more than 0.
    ASSERT_GT(X509_sign(certificate.get(), key.get(), EVP_sha256()), 0);

    FILE* certificateFile = std::fopen(certificatePath.c_str(), "w");
    ASSERT_NE(certificateFile, nullptr);
    PEM_write_X509(certificateFile, certificate.get());
    std::fclose(certificateFile);
    FILE* keyFile = std::fopen(keyPath.c_str(), "w");
    ASSERT_NE(keyFile, nullptr);
    // Without a cipher or passphrase the key is written unencrypted, so it can be loaded without a
    // prompt.
    PEM_write_PrivateKey(keyFile, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
}

// One GET over TLS; answers the whole raw answer, or "" when the handshake fails.
std::string GetOverTls(uint16_t port, const std::string& target) {
    // No verify mode is set, and OpenSSL's client default lets the handshake finish with a
    // self-signed certificate.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(socket);
        return {};
    }
    std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(context.get()), SSL_free);
    // SSL_set_fd does not take over the socket, so it is closed by hand at the end.
    SSL_set_fd(tls.get(), socket);
    std::string answer;
    if (SSL_connect(tls.get()) == 1) {
        // "Connection: close" asks the server to end the stream after its answer, and that end is
        // what stops the read loop below.
        const std::string request =
            "GET " + target +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-ApiKey: testkey\r\nX-AppVersion: 1.1\r\n"
            "Connection: close\r\n\r\n";
        SSL_write(tls.get(), request.data(), static_cast<int>(request.size()));
        char buffer[4096];
        int read = 0;
        // Zero or a negative result, on a close or an error, ends the loop. What arrived before it
        // is kept: status line, headers and body as sent.
        while ((read = SSL_read(tls.get(), buffer, sizeof(buffer))) > 0) {
            answer.append(buffer, static_cast<std::size_t>(read));
        }
    }
    ::close(socket);
    return answer;
}

TEST(ServerTlsTest, WithACertificateItServesHttpsOnly) {
    TempFolder folder;
    const std::string certificate = (folder.Path() / "cert.pem").string();
    const std::string key = (folder.Path() / "key.pem").string();
    WriteSelfSignedCertificate(certificate, key);

    test_support::BackendProcess::Options options;
    options.extraArguments = {"--tls-cert", certificate, "--tls-key", key};
    test_support::BackendProcess server(options);
    server.Start();
    EXPECT_EQ(server.BaseUrl(), "https://127.0.0.1:" + std::to_string(server.Port()));

    const std::string answer = GetOverTls(server.Port(), "/api/version/api");
    // rfind from position 0 tests the prefix only: 0 when the answer starts with this status, npos
    // otherwise, also for the empty answer of a failed handshake.
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"({"data":"1.1","success":true,"error":null})"), std::string::npos) << answer;

    WireCaller plain(server.Port());
    // A TLS port may leave a plain request unanswered, so the wait is limited to two seconds.
    plain.Client().SetTimeout(std::chrono::milliseconds(2000));
    EXPECT_NE(plain.Get("/api/version/api").status, 200) << "no plain HTTP on the TLS port";
    EXPECT_EQ(server.Stop(), 0) << server.Log();
}

TEST(ServerTlsTest, AnUnreadableCertificateStopsItWithAnError) {
    test_support::BackendProcess::Options options;
    options.extraArguments = {"--tls-cert", "/nonexistent/cert.pem", "--tls-key", "/nonexistent/key.pem"};
    test_support::BackendProcess server(options);
    // The error has to surface while starting; a failure in the constructor would fall outside
    // this check.
    EXPECT_THROW(server.Start(), std::runtime_error);
}

}  // namespace
}  // namespace backend_tests
