#include "drivers/unanswering_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

UnansweringServer::UnansweringServer() {
  for (int display = 50; display < 100 && display_ < 0; ++display) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connections in the backlog without accept,
    // so a client's connect succeeds and its first read waits for good.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 16) == 0) {
      listener_ = fd;
      display_ = display;
    } else {
      ::close(fd);
    }
  }
}

UnansweringServer::~UnansweringServer() {
  if (listener_ >= 0) ::close(listener_);
}
