#include "host/machines/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace varnel::machines {

namespace {

sockaddr_in toSockaddr(Ipv4Endpoint endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  std::memcpy(&address.sin_addr.s_addr, endpoint.address.data(), 4);
  return address;
}

Ipv4Endpoint fromSockaddr(const sockaddr_in& address) {
  Ipv4Endpoint endpoint;
  std::memcpy(endpoint.address.data(), &address.sin_addr.s_addr, 4);
  endpoint.port = ntohs(address.sin_port);
  return endpoint;
}

}  // namespace

std::string dottedDecimal(const std::array<std::uint8_t, 4>& address) {
  return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
         std::to_string(address[3]);
}

std::string Ipv4Endpoint::text() const { return dottedDecimal(address) + ":" + std::to_string(port); }

std::variant<UdpSocket, SystemError> UdpSocket::bind(Ipv4Endpoint local) {
  // Close-on-exec keeps the port from leaking into programs the host starts (the installer).
  const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return lastSystemError();
  UdpSocket socket(descriptor);
  const sockaddr_in address = toSockaddr(local);
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return lastSystemError();
  return socket;
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

UdpSocket::~UdpSocket() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

std::optional<SystemError> UdpSocket::sendTo(std::span<const std::uint8_t> bytes, Ipv4Endpoint to) const {
  const sockaddr_in address = toSockaddr(to);
  while (true) {
    const ssize_t sent = ::sendto(descriptor_, bytes.data(), bytes.size(), 0,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (sent >= 0) return std::nullopt;
    if (errno != EINTR) return lastSystemError();
  }
}

std::variant<Received, SystemError> UdpSocket::receive(std::span<std::uint8_t> buffer) const {
  sockaddr_in sender{};
  iovec part{buffer.data(), buffer.size()};
  msghdr message{};
  message.msg_name = &sender;
  message.msg_namelen = sizeof sender;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  while (true) {
    const ssize_t size = ::recvmsg(descriptor_, &message, 0);
    if (size >= 0) {
      return Received{static_cast<std::size_t>(size), fromSockaddr(sender), (message.msg_flags & MSG_TRUNC) != 0};
    }
    if (errno != EINTR) return lastSystemError();
  }
}

std::uint16_t UdpSocket::localPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

}  // namespace varnel::machines
