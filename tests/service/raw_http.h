#pragma once
// HTTP/1.1 by hand over loopback TCP, for what httplib's client cannot do: send from another
// loopback address (a second client, as the service tells them apart), or send a body the
// server should refuse before reading all of it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace varnel::online::testing {

class RawConnection {
 public:
  // Connects to 127.0.0.1:port from `source` (any address of 127.0.0.0/8).
  RawConnection(int port, const char* source = "127.0.0.1") : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
                 ::connect(socket_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawConnection() { ::close(socket_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }

  // False once the server has closed its side or the connection broke.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const auto sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Everything until the server closes or stays quiet for `quietMilliseconds`.
  std::string receive(int quietMilliseconds = 2000) {
    std::string answer;
    pollfd readable{socket_, POLLIN, 0};
    char buffer[4096];
    while (::poll(&readable, 1, quietMilliseconds) > 0) {
      const auto got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    return answer;
  }

 private:
  int socket_;
  bool connected_ = false;
};

// One POST of a JSON body from `source` on its own connection: the whole answer, headers and body.
inline std::string postFrom(int port, const char* source, std::string_view path, std::string_view json) {
  RawConnection connection(port, source);
  if (!connection.connected()) return {};
  connection.send("POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                  "Content-Type: application/json\r\nContent-Length: " + std::to_string(json.size()) + "\r\n\r\n" +
                  std::string(json));
  return connection.receive();
}

// The body of an answer from postFrom: what follows the blank line after the headers.
inline std::string bodyOf(const std::string& answer) {
  const auto end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

}  // namespace varnel::online::testing
