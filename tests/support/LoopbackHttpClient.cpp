/*
 * Formats HTTP/1.1 requests as text, writes them to one kept TCP socket and parses the answers out
 * of a receive buffer. Get and Post go through Send, which builds the request and hands it to
 * SendRaw; SendRaw connects on demand, writes, reads one answer and may try a second time. The
 * socket and the buffer belong together: bytes received past the end of one answer stay buffered
 * for the next read, and Close drops both. A connection that cannot be made, or that ends before a
 * full header block, gives status 0.
 */
#include "tests/support/LoopbackHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace test_support {

namespace {

// ASCII case is ignored, as HTTP header names require. The sizes are compared first because
// std::equal reads as many characters from the right side as the left one has.
bool SameName(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               // The cast matters because std::tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

// The first matching header wins. A missing header and one with an empty value both give an empty
// string.
std::string LoopbackHttpClient::Response::HeaderValue(std::string_view name) const {
    for (const Header& header : headers) {
        if (SameName(header.first, name)) {
            return header.second;
        }
    }
    return {};
}

LoopbackHttpClient::LoopbackHttpClient(std::string host, uint16_t port)
    : _host(std::move(host)), _port(port) {}

LoopbackHttpClient::~LoopbackHttpClient() {
    Close();
}

void LoopbackHttpClient::SetDefaultHeader(std::string name, std::string value) {
    // Must run before the name is moved from on the next line.
    RemoveDefaultHeader(name);
    _defaultHeaders.emplace_back(std::move(name), std::move(value));
}

void LoopbackHttpClient::RemoveDefaultHeader(std::string_view name) {
    std::erase_if(_defaultHeaders, [&](const Header& header) { return SameName(header.first, name); });
}

void LoopbackHttpClient::Close() {
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
    }
    // Leftover bytes belong to the old connection; kept, they would be parsed as the start of the
    // next connection's answer.
    _buffer.clear();
}

// An already open socket is reused without probing it; one the server has closed shows up only
// when SendRaw gets no answer. The timeouts are set while opening, so a SetTimeout call applies
// from the next connection on.
bool LoopbackHttpClient::Connect() {
    if (_socket >= 0) {
        return true;
    }
    _socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_socket < 0) {
        return false;
    }
    // Turns off Nagle's algorithm, so small requests leave at once instead of waiting for an
    // acknowledgement.
    const int one = 1;
    ::setsockopt(_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(_timeout).count();
    // Seconds and the remaining microseconds are split: 1500 ms is 1500000 microseconds, giving 1
    // and 500000.
    const timeval timeout{static_cast<time_t>(micros / 1000000), static_cast<suseconds_t>(micros % 1000000)};
    ::setsockopt(_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(_socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_port);
    ::inet_pton(AF_INET, _host.c_str(), &address.sin_addr);
    if (::connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Puts the socket back to -1, so the next call opens a new one instead of taking this one
        // for connected.
        Close();
        return false;
    }
    return true;
}

bool LoopbackHttpClient::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the process.
        const ssize_t written = ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

LoopbackHttpClient::Response LoopbackHttpClient::Get(std::string_view target,
                                                     const std::vector<Header>& headers) {
    return Send("GET", target, {}, headers);
}

LoopbackHttpClient::Response LoopbackHttpClient::Post(std::string_view target, std::string_view body,
                                                      const std::vector<Header>& headers) {
    return Send("POST", target, body, headers);
}

LoopbackHttpClient::Response LoopbackHttpClient::Send(std::string_view method, std::string_view target,
                                                      std::string_view body,
                                                      const std::vector<Header>& headers) {
    std::string request;
    request.reserve(256 + body.size());
    request.append(method)
        .append(" ")
        .append(target)
        .append(" HTTP/1.1\r\nHost: ")
        .append(_host)
        .append("\r\n");
    // Defaults go first, then the request's own headers. Nothing is merged, so a name present in
    // both lists is sent twice. std::as_const gives both pointers the same type, which the braced
    // list needs.
    for (const std::vector<Header>* list : {&std::as_const(_defaultHeaders), &headers}) {
        for (const Header& header : *list) {
            request.append(header.first).append(": ").append(header.second).append("\r\n");
        }
    }
    // A GET without a body carries no content headers. An empty POST still sends Content-Length:
    // 0, which tells the server that no body follows.
    if (method != "GET" || !body.empty()) {
        request.append("Content-Type: application/json; charset=utf-8\r\nContent-Length: ")
            .append(std::to_string(body.size()))
            .append("\r\n");
    }
    request.append("\r\n").append(body);
    return SendRaw(request);
}

LoopbackHttpClient::Response LoopbackHttpClient::SendRaw(std::string_view bytes) {
    // A kept-alive connection the server has closed since fails on first use: try once more afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Has to be read before Connect, which would make every socket look already open.
        const bool fresh = _socket < 0;
        if (!Connect()) {
            return Response{};
        }
        // A server may answer before it read everything (a body it refuses) and stop reading: its answer
        // is read even when the rest of the request could not be written.
        const bool written = WriteAll(bytes);
        Response response = ReadResponse();
        // Without a status, the result is final only if the connection was new and took the whole
        // request. A reused connection, or a write cut short, gets the second attempt.
        if (response.status != 0 || (fresh && written)) {
            return response;
        }
        // An answer with an unreadable status can leave the socket open; closing it makes the
        // second attempt start on a new connection.
        Close();
    }
    return Response{};
}

LoopbackHttpClient::Response LoopbackHttpClient::ReadNext() {
    // Does not reconnect, because a new connection would have no answer waiting.
    if (_socket < 0) {
        return Response{};
    }
    return ReadResponse();
}

LoopbackHttpClient::Response LoopbackHttpClient::ReadResponse() {
    Response response;
    const auto fill = [this]() {
        char chunk[16 * 1024];
        const ssize_t received = ::recv(_socket, chunk, sizeof(chunk), 0);
        // Zero means the peer closed; a negative result is an error or the receive timeout. Both
        // end the read.
        if (received <= 0) {
            return false;
        }
        _buffer.append(chunk, static_cast<std::size_t>(received));
        return true;
    };

    std::size_t headerEnd;
    // The buffer is searched before receiving, so an answer that arrived along with the previous
    // one needs no further recv.
    while ((headerEnd = _buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!fill()) {
            Close();
            response.connectionClosed = true;
            return response;
        }
    }
    const std::string head = _buffer.substr(0, headerEnd);
    _buffer.erase(0, headerEnd + 4);

    std::size_t lineEnd = head.find("\r\n");
    const std::string statusLine = head.substr(0, lineEnd);
    const auto space = statusLine.find(' ');
    // For "HTTP/1.1 404 Not Found" the space is at index 8, so atoi starts at index 9 and stops
    // after 404.
    response.status = space == std::string::npos ? 0 : std::atoi(statusLine.c_str() + space + 1);
    std::size_t contentLength = 0;
    // lineEnd is the break before the next header line. It becomes npos once the last line is
    // taken, and a head with only a status line skips the loop.
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line =
            head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string value = line.substr(colon + 1);
        // For a value that is empty or only spaces the search gives npos, and the erase then
        // clears it.
        value.erase(0, value.find_first_not_of(' '));
        response.headers.emplace_back(line.substr(0, colon), value);
        if (SameName(line.substr(0, colon), "Content-Length")) {
            contentLength = static_cast<std::size_t>(std::stoul(value));
        }
        if (SameName(line.substr(0, colon), "Connection") && SameName(value, "close")) {
            response.connectionClosed = true;
        }
    }
    while (_buffer.size() < contentLength) {
        if (!fill()) {
            break;
        }
    }
    // Only Content-Length sets the body's size; without it the body is empty. Bytes beyond it stay
    // buffered for ReadNext.
    response.body = _buffer.substr(0, contentLength);
    _buffer.erase(0, std::min(contentLength, _buffer.size()));
    // Comes after the body is copied out, because Close clears the buffer.
    if (response.connectionClosed) {
        Close();
    }
    return response;
}

}  // namespace test_support
