// An open file descriptor with an owner: closed when it goes, so no early
// return leaks one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace platform::linux_backend {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Hands the descriptor over; it is no longer closed here.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Opens a file that comes from outside the program for reading, if it is a
// regular file. The open does not wait (a named pipe or a device would make it
// wait for good), and anything but a regular file is then refused by its
// type, so a FIFO, a device or a directory reads as a file that is not there.
// On failure the descriptor is -1 and errno says why: ENOENT and the like from
// the open, EINVAL for what is not a regular file.
FileDescriptor OpenRegularFile(const std::filesystem::path& path);

// The whole of a regular file of at most `limit` bytes; nothing when it cannot
// be opened as one, cannot be read, or is longer (errno EFBIG).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

}  // namespace platform::linux_backend
