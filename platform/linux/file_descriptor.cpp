/*
 * Opens files that come from outside the program and reads them whole up to a bound.
 * OpenRegularFile checks the type with fstat on the descriptor it opened, so the file checked is
 * the one read. ReadRegularFile owns that descriptor only for its read loop.
 */
#include "platform/linux/file_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform::linux_backend {

FileDescriptor OpenRegularFile(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return file;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return FileDescriptor(-1);
  if (!S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return FileDescriptor(-1);
  }
  // Reads of a regular file never wait anyway; the flag goes so that none
  // of them can come back early with EAGAIN.
  const int flags = ::fcntl(file.get(), F_GETFL);
  if (flags >= 0) ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit) {
  const FileDescriptor file = OpenRegularFile(path);
  if (file.get() < 0) return std::nullopt;
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return text;
    // The check runs before appending, so with limit 10 a file of exactly 10 bytes is returned,
    // while an 11th byte fails with EFBIG.
    if (text.size() + static_cast<std::size_t>(got) > limit) {
      errno = EFBIG;
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace platform::linux_backend
