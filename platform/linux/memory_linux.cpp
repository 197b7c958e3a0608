#include "platform/linux/memory_linux.h"

#include <optional>
#include <string>

#include "platform/linux/file_descriptor.h"
#include "platform/linux/meminfo.h"

namespace platform::linux_backend {

namespace {

// The real file is about 1.5 KB; more than this is not a meminfo file.
constexpr std::size_t kLargestFile = 64 * 1024;

}  // namespace

ProcMemory::ProcMemory(std::filesystem::path root) : root_(std::move(root)) {}

std::uint32_t ProcMemory::MemoryLoad() {
  // Read up to a bound rather than by the reported size: files under /proc
  // report a size of 0.
  const std::optional<std::string> text = ReadRegularFile(root_ / "proc" / "meminfo", kLargestFile);
  return text ? ParseMemoryLoad(*text) : 0;
}

}  // namespace platform::linux_backend
