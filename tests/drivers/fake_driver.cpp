// A driver that misbehaves the moment it is asked, built twice: one that
// hangs (FAKE_DRIVER_HANGS) and one that crashes. It is both an OpenCL
// installable client driver, which the ICD loader finds through a .icd file
// in $OCL_ICD_VENDORS, and an EGL vendor library, which glvnd finds through
// the JSON file named in $__EGL_VENDOR_LIBRARY_FILENAMES.
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void Misbehave() {
#ifdef FAKE_DRIVER_HANGS
  for (;;) pause();
#else
  raise(SIGSEGV);
#endif
}

}  // namespace

extern "C" {

// The loader calls this to count the driver's platforms.
__attribute__((visibility("default"))) std::int32_t clIcdGetPlatformIDsKHR(std::uint32_t, void**, std::uint32_t*) {
  Misbehave();
  return -1001;
}

__attribute__((visibility("default"))) std::int32_t clGetPlatformInfo(void*, std::uint32_t, std::size_t, void*,
                                                                       std::size_t*) {
  Misbehave();
  return -32;
}

// The loader asks for the two entry points above through this, and takes
// the driver only when it offers both.
__attribute__((visibility("default"))) void* clGetExtensionFunctionAddress(const char* name) {
  if (std::strcmp(name, "clIcdGetPlatformIDsKHR") == 0) return reinterpret_cast<void*>(&clIcdGetPlatformIDsKHR);
  if (std::strcmp(name, "clGetPlatformInfo") == 0) return reinterpret_cast<void*>(&clGetPlatformInfo);
  return nullptr;
}

// glvnd calls this when it loads the vendor, at the first EGL call.
__attribute__((visibility("default"))) unsigned __egl_Main(std::uint32_t, const void*, void*, void*) {
  Misbehave();
  return 0;
}

}
