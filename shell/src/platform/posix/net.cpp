/*
 * Probes TCP ports over IPv4. To find a server port it binds, listens and closes again, so a port
 * reported free was free only at that moment; to check a running server it connects to the
 * loopback address and waits no longer than a timeout. Descriptors are held in a Socket, which
 * closes them on every return path.
 */
#include "platform/posix/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace wyrmhold::posix {
namespace {

class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

sockaddr_in ipv4(in_addr_t address, std::uint16_t port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Callers pass host byte order, which the INADDR constants also use: port 3002, 0x0BBA, is
  // stored as the bytes 0B BA.
  addr.sin_addr.s_addr = htonl(address);
  addr.sin_port = htons(port);
  return addr;
}

// SO_REUSEADDR as the game server's own listen uses it: a port whose last
// connections linger in TIME_WAIT is free for the server, so the DM keeps the
// same address from one run to the next. A listening socket still refuses the bind.
bool bind_any(const Socket& socket, std::uint16_t port) {
  const sockaddr_in addr = ipv4(INADDR_ANY, port);
  const int on = 1;
  // Listening is part of the test: with SO_REUSEADDR, Linux lets two sockets bind one port as long
  // as neither listens.
  return socket.valid() &&
         ::setsockopt(socket.fd(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
         ::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
         ::listen(socket.fd(), 1) == 0;
}

}  // namespace

bool can_bind(std::uint16_t port) {
  Socket socket;
  return bind_any(socket, port);
}

std::optional<std::uint16_t> system_assigned_port() {
  Socket socket;
  if (!bind_any(socket, 0)) return std::nullopt;
  sockaddr_in addr{};
  socklen_t length = sizeof addr;
  if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
    return std::nullopt;
  }
  return ntohs(addr.sin_port);
}

PortProbe port_probe() { return {can_bind, system_assigned_port}; }

bool accepts_connection(std::uint16_t port, std::chrono::milliseconds timeout) {
  Socket socket;
  if (!socket.valid()) return false;
  const int flags = ::fcntl(socket.fd(), F_GETFL);
  ::fcntl(socket.fd(), F_SETFL, flags | O_NONBLOCK);
  const sockaddr_in addr = ipv4(INADDR_LOOPBACK, port);
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) {
    return true;
  }
  if (errno != EINPROGRESS) return false;
  pollfd pfd{socket.fd(), POLLOUT, 0};
  if (::poll(&pfd, 1, static_cast<int>(timeout.count())) != 1) return false;
  int error = 0;
  socklen_t length = sizeof error;
  // POLLOUT also comes when the attempt failed, for example when it was refused, so SO_ERROR
  // decides whether the connection stands.
  return ::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace wyrmhold::posix
