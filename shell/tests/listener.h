#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace wyrmhold {

inline sockaddr_in ipv4_address(in_addr_t address, std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(port);
  return addr;
}

// A TCP listener on every interface, held by a test to take a port.
class Listener {
 public:
  // `reuse_address` as the game server (node) sets it on its own listener.
  explicit Listener(std::uint16_t port, bool reuse_address = false)
      : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    const int on = reuse_address ? 1 : 0;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in addr = ipv4_address(INADDR_ANY, port);
    bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
             ::listen(fd_, 4) == 0;
  }
  ~Listener() { ::close(fd_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  bool bound() const { return bound_; }
  int accept() const { return ::accept(fd_, nullptr, nullptr); }

 private:
  int fd_;
  bool bound_ = false;
};

}  // namespace wyrmhold
