// A TCP server on the loopback interface that accepts connections and never
// answers: an X server that hangs, as DISPLAY=127.0.0.1:N reaches it.
#pragma once

class UnansweringServer {
 public:
  // Listens on the first free port of 6000 + 50 to 6000 + 99.
  UnansweringServer();
  UnansweringServer(const UnansweringServer&) = delete;
  UnansweringServer& operator=(const UnansweringServer&) = delete;
  ~UnansweringServer();
  // The X display number of the port, or -1 when none could be had.
  int Display() const { return display_; }

 private:
  int listener_ = -1;
  int display_ = -1;
};
