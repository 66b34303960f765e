#include "host/serve/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <string_view>
#include <thread>

namespace varnel::serve {
namespace {

using namespace std::chrono_literals;

int millisecondsOf(time_t seconds, time_t microseconds) {
  return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

bool waitFor(int socket, short events, int milliseconds) {
  pollfd polled{socket, events, 0};
  int ready = 0;
  do {
    ready = ::poll(&polled, 1, milliseconds);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (polled.revents & (events | POLLHUP | POLLERR)) != 0;
}

void addressOf(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  ip = text;
}

// A connection whose reads are watched while a request's head comes in: the head ends at its
// first empty line, and until then no line and no head may grow past the bounds.
class HeadBoundedStream final : public httplib::Stream {
 public:
  HeadBoundedStream(int socket, int readMilliseconds, int writeMilliseconds)
      : socket_(socket), readMilliseconds_(readMilliseconds), writeMilliseconds_(writeMilliseconds) {}

  void startRequest() {
    inHead_ = true;
    headBytes_ = 0;
    lineBytes_ = 0;
    lines_ = 0;
  }
  bool refused() const { return refused_; }
  bool hasBuffered() const { return next_ < end_; }

  bool is_readable() const override { return hasBuffered() || waitFor(socket_, POLLIN, readMilliseconds_); }

  // Writable, and the reader still there: a reader that closed its end reads as gone at once.
  bool is_writable() const override {
    if (!waitFor(socket_, POLLOUT, writeMilliseconds_)) return false;
    char byte;
    const auto peeked = ::recv(socket_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked > 0 || (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
  }

  ssize_t read(char* target, size_t size) override {
    if (refused_) return -1;
    if (!hasBuffered()) {
      if (!waitFor(socket_, POLLIN, readMilliseconds_)) return -1;
      ssize_t got = 0;
      do {
        got = ::recv(socket_, buffer_.data(), buffer_.size(), 0);
      } while (got < 0 && errno == EINTR);
      if (got <= 0) return got;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    auto count = std::min(size, end_ - next_);
    if (inHead_) count = watchHead(count);
    if (refused_) return -1;
    std::copy_n(buffer_.data() + next_, count, target);
    next_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* source, size_t size) override {
    if (!waitFor(socket_, POLLOUT, writeMilliseconds_)) return -1;
    ssize_t sent = 0;
    do {
      sent = ::send(socket_, source, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) addressOf(address, ip, port);
  }
  socket_t socket() const override { return socket_; }

 private:
  // How many of the next `count` buffered bytes belong to the head, up to and including the
  // empty line that ends it; refuses the request once a bound is passed.
  std::size_t watchHead(std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      const char byte = buffer_[next_ + index];
      ++headBytes_;
      if (byte == '\n') {
        if (lineBytes_ == 0 && lines_ > 0) {
          inHead_ = false;
          return index + 1;
        }
        if (lineBytes_ > 0) ++lines_;
        lineBytes_ = 0;
      } else if (byte != '\r') {
        ++lineBytes_;
      }
      if (lineBytes_ > BoundedServer::longestLine || headBytes_ > BoundedServer::longestHead) {
        refuse(lines_ == 0 ? "414 URI Too Long" : "431 Request Header Fields Too Large");
        return 0;
      }
    }
    return count;
  }

  void refuse(std::string_view status) {
    refused_ = true;
    const std::string_view text = "The request's head is longer than this program reads.\n";
    const auto answer = "HTTP/1.1 " + std::string(status) +
                        "\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                        std::to_string(text.size()) + "\r\n\r\n" + std::string(text);
    static_cast<void>(write(answer.data(), answer.size()));
  }

  int socket_;
  int readMilliseconds_;
  int writeMilliseconds_;
  std::array<char, 4096> buffer_{};
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool inHead_ = true;
  bool refused_ = false;
  std::size_t headBytes_ = 0;
  std::size_t lineBytes_ = 0;
  std::size_t lines_ = 0;
};

}  // namespace

// As httplib's own: requests one after another on the connection while it is kept alive, up to
// the keep-alive count, then the socket closed.
bool BoundedServer::process_and_close_socket(socket_t socket) {
  HeadBoundedStream stream(socket, millisecondsOf(read_timeout_sec_, read_timeout_usec_),
                           millisecondsOf(write_timeout_sec_, write_timeout_usec_));
  const auto keptAlive = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
      if (stream.hasBuffered()) return true;
      pollfd polled{socket, POLLIN, 0};
      const auto ready = ::poll(&polled, 1, 10);
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
      if (std::chrono::steady_clock::now() > until) return false;
    }
    return false;
  };
  bool handled = false;
  for (auto left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET && keptAlive(); --left) {
    stream.startRequest();
    bool closed = false;
    handled = process_request(stream, left == 1, closed, nullptr);
    if (!handled || closed || stream.refused()) break;
  }
  if (stream.refused()) {
    // Closing with the rest of the line unread would reset the connection and lose the answer on
    // its way: the client is given a moment to read it while what it still sends is dropped.
    ::shutdown(socket, SHUT_WR);
    std::array<char, 16 * 1024> dropped;
    const auto until = std::chrono::steady_clock::now() + 500ms;
    for (std::size_t total = 0; total < 1024 * 1024 && std::chrono::steady_clock::now() < until;) {
      if (!waitFor(socket, POLLIN, 50)) continue;
      const auto got = ::recv(socket, dropped.data(), dropped.size(), 0);
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
    }
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return handled;
}

}  // namespace varnel::serve
