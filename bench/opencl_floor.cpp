// The least a program does to enumerate the OpenCL platforms and devices
// the report shows: load the ICD loader, list the platforms and each one's
// devices with their names, and end. bench/run measures the report command
// against it.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using Id = void*;
using GetPlatformIDs = std::int32_t (*)(std::uint32_t, Id*, std::uint32_t*);
using GetDeviceIDs = std::int32_t (*)(Id, std::uint64_t, std::uint32_t, Id*, std::uint32_t*);
using GetDeviceInfo = std::int32_t (*)(Id, std::uint32_t, std::size_t, void*, std::size_t*);
constexpr std::uint64_t kAllDevices = 0xFFFFFFFF;
constexpr std::uint32_t kDeviceName = 0x102B;

}  // namespace

int main() {
  void* library = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 1;
  const auto platformIds = reinterpret_cast<GetPlatformIDs>(dlsym(library, "clGetPlatformIDs"));
  const auto deviceIds = reinterpret_cast<GetDeviceIDs>(dlsym(library, "clGetDeviceIDs"));
  const auto deviceInfo = reinterpret_cast<GetDeviceInfo>(dlsym(library, "clGetDeviceInfo"));
  if (platformIds == nullptr || deviceIds == nullptr || deviceInfo == nullptr) return 1;
  std::uint32_t count = 0;
  if (platformIds(0, nullptr, &count) != 0 || count == 0) return 0;
  std::vector<Id> platforms(count);
  platformIds(count, platforms.data(), nullptr);
  for (const Id platform : platforms) {
    std::uint32_t devices = 0;
    if (deviceIds(platform, kAllDevices, 0, nullptr, &devices) != 0 || devices == 0) continue;
    std::vector<Id> ids(devices);
    deviceIds(platform, kAllDevices, devices, ids.data(), nullptr);
    for (const Id device : ids) {
      char name[256] = {};
      deviceInfo(device, kDeviceName, sizeof name - 1, name, nullptr);
      std::printf("%s\n", name);
    }
  }
  return 0;
}
