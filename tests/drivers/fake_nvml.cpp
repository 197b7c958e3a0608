// The NVIDIA management library's four calls that the video controller
// class makes, as a machine with one RTX A4000 at 0000:01:00.0 answers them
// (16 GiB less what the driver keeps for itself). Other addresses are not
// found, as on a real machine.
#include <cstring>

namespace {

struct NvmlMemory {
  unsigned long long total;
  unsigned long long free;
  unsigned long long used;
};

constexpr int kSuccess = 0;
constexpr int kNotFound = 6;
constexpr int kUninitialized = 1;
int initialised = 0;
int theDevice = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int nvmlInit_v2() {
  ++initialised;
  return kSuccess;
}

__attribute__((visibility("default"))) int nvmlShutdown() {
  if (initialised == 0) return kUninitialized;
  --initialised;
  return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetHandleByPciBusId_v2(const char* busId, void** device) {
  if (initialised == 0) return kUninitialized;
  if (std::strcmp(busId, "0000:01:00.0") != 0) return kNotFound;
  *device = &theDevice;
  return kSuccess;
}

__attribute__((visibility("default"))) int nvmlDeviceGetMemoryInfo(void* device, NvmlMemory* memory) {
  if (initialised == 0) return kUninitialized;
  if (device != &theDevice) return kNotFound;
  memory->total = 17171480576ull;
  memory->used = 1048576ull * 300;
  memory->free = memory->total - memory->used;
  return kSuccess;
}
}
