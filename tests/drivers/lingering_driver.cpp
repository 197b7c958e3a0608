// An OpenCL installable client driver that answers every question at once
// (one platform, no devices) and never lets go when it is unloaded: its
// library's destructor waits for good, as a driver that waits for its
// device on the way out does. Asking it must cost only the answers.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kDeviceNotFound = -1;
constexpr std::int32_t kInvalidValue = -30;

// The loader reaches a platform's entry points through the table its first
// field points to, in the order of the Khronos ICD dispatch table.
std::array<void*, 256> dispatch{};
struct Platform {
  void* const* table;
} platform{dispatch.data()};

std::int32_t Text(const char* text, std::size_t size, void* value, std::size_t* returned) {
  const std::size_t length = std::strlen(text) + 1;
  if (value != nullptr) {
    if (size < length) return kInvalidValue;
    std::memcpy(value, text, length);
  }
  if (returned != nullptr) *returned = length;
  return kSuccess;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::int32_t clIcdGetPlatformIDsKHR(std::uint32_t entries, void** ids,
                                                                            std::uint32_t* count) {
  if (ids != nullptr && entries > 0) ids[0] = &platform;
  if (count != nullptr) *count = 1;
  return kSuccess;
}

__attribute__((visibility("default"))) std::int32_t clGetPlatformInfo(void*, std::uint32_t name, std::size_t size,
                                                                       void* value, std::size_t* returned) {
  switch (name) {
    case 0x0900: return Text("FULL_PROFILE", size, value, returned);
    case 0x0901: return Text("OpenCL 1.2 lingering", size, value, returned);
    case 0x0902: return Text("Lingering", size, value, returned);
    case 0x0903: return Text("Lingering Drivers", size, value, returned);
    case 0x0904: return Text("cl_khr_icd", size, value, returned);
    case 0x0920: return Text("LNG", size, value, returned);
    default: return kInvalidValue;
  }
}

__attribute__((visibility("default"))) std::int32_t clGetDeviceIDs(void*, std::uint64_t, std::uint32_t, void**,
                                                                    std::uint32_t* count) {
  if (count != nullptr) *count = 0;
  return kDeviceNotFound;
}

__attribute__((visibility("default"))) void* clGetExtensionFunctionAddress(const char* name) {
  if (std::strcmp(name, "clIcdGetPlatformIDsKHR") == 0) return reinterpret_cast<void*>(&clIcdGetPlatformIDsKHR);
  if (std::strcmp(name, "clGetPlatformInfo") == 0) return reinterpret_cast<void*>(&clGetPlatformInfo);
  return nullptr;
}

}

namespace {

__attribute__((constructor)) void FillTheDispatchTable() {
  dispatch[1] = reinterpret_cast<void*>(&clGetPlatformInfo);
  dispatch[2] = reinterpret_cast<void*>(&clGetDeviceIDs);
}

__attribute__((destructor)) void NeverLetGo() {
  for (;;) pause();
}

}  // namespace
