// The OpenCL runtime library, loaded on demand, and its four query functions
// as the standard defines them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

using ClId = void*;

// A runtime's version in the four parts of a file version.
struct RuntimeVersion {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
  friend bool operator==(const RuntimeVersion&, const RuntimeVersion&) = default;
};

class OpenCL {
 public:
  virtual ~OpenCL() = default;
  // The collection will ask: a backend that asks the driver apart may start
  // now, so that the driver sets itself up while the rest is collected.
  // Asking without it gives the same answers, later.
  virtual void Prepare() {}
  // Loads the library and binds all four functions; false when it cannot be
  // loaded or a function is missing. A loaded library stays loaded.
  virtual bool Load() = 0;
  // The version of the very runtime Load loaded: the file version of the
  // OpenCL.dll module in the process on Windows (another file of that name
  // may come first in the ordinary search), the installable client driver
  // loader's own version on Linux. Nothing when no runtime could be loaded,
  // or it tells no version.
  virtual std::optional<RuntimeVersion> LoadedVersion() = 0;
  // The standard functions. The first call loads the library; when it
  // cannot be loaded or bound, every call answers with an error (a negative
  // code).
  virtual std::int32_t GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) = 0;
  virtual std::int32_t GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                                       std::size_t* sizeReturned) = 0;
  virtual std::int32_t GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                                    std::uint32_t* count) = 0;
  virtual std::int32_t GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                                     std::size_t* sizeReturned) = 0;
};

}  // namespace platform
