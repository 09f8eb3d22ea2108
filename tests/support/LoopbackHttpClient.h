#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// A small blocking HTTP/1.1 client over one keep-alive TCP connection, for driving a server on the
// loopback interface from tests and the load benchmark. It reconnects when the server closed the
// connection, and sends exactly what it is given (any method, any headers, any body), so tests can
// also send what a well-behaved client never would.
//
// Needs only the standard library and POSIX sockets. One instance per thread.
class LoopbackHttpClient {
  public:
    using Header = std::pair<std::string, std::string>;

    struct Response {
        int status = 0;  // 0 when no answer came (connection refused or closed)
        std::string body{};
        std::vector<Header> headers{};
        bool connectionClosed = false;  // the server asked to close, or closed

        std::string HeaderValue(std::string_view name) const;
    };

    LoopbackHttpClient(std::string host, uint16_t port);
    ~LoopbackHttpClient();
    LoopbackHttpClient(const LoopbackHttpClient&) = delete;
    LoopbackHttpClient& operator=(const LoopbackHttpClient&) = delete;

    // Sets headers sent with every request (replacing one of the same name).
    void SetDefaultHeader(std::string name, std::string value);
    // How long a send or a receive may block before the request counts as unanswered (status 0).
    void SetTimeout(std::chrono::milliseconds timeout) { _timeout = timeout; }
    void RemoveDefaultHeader(std::string_view name);

    Response Get(std::string_view target, const std::vector<Header>& headers = {});
    Response Post(std::string_view target, std::string_view body, const std::vector<Header>& headers = {});
    Response Send(std::string_view method, std::string_view target, std::string_view body,
                  const std::vector<Header>& headers = {});
    // Writes raw bytes and reads one answer: for requests no well-formed client makes.
    Response SendRaw(std::string_view bytes);
    // Reads the next answer on the open connection without sending anything (pipelined requests).
    Response ReadNext();

    void Close();

  private:
    bool Connect();
    bool WriteAll(std::string_view bytes);
    Response ReadResponse();

    std::string _host;
    uint16_t _port;
    int _socket = -1;
    std::string _buffer{};
    std::vector<Header> _defaultHeaders{};
    std::chrono::milliseconds _timeout{30000};
};

}  // namespace test_support
