/*
 * Reaches the system's OpenCL loader through dlopen and dlsym instead of linking it. Load opens
 * the library once and binds four entry points all or nothing. Each Get call goes through Load
 * first and forwards to the bound pointer, or else answers kNoPlatform. LoadedVersion asks the
 * loader's extension lookup for its version text and parses it with ParseRuntimeVersion.
 */
#include "platform/linux/opencl_linux.h"

#include <dlfcn.h>

namespace platform::linux_backend {

namespace {

// CL_PLATFORM_NOT_FOUND_KHR.
constexpr std::int32_t kNoPlatform = -1001;

// Fn is deduced from the member passed in, so the symbol is cast to that member's signature.
template <typename Fn>
bool Bind(void* handle, const char* name, Fn& function) {
  function = reinterpret_cast<Fn>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

DlopenOpenCL::DlopenOpenCL(std::string library) : library_(std::move(library)) {}

DlopenOpenCL::~DlopenOpenCL() {
  if (handle_ != nullptr) dlclose(handle_);
}

bool DlopenOpenCL::Load() {
  // A later call returns the first outcome without opening the library again.
  if (tried_) return bound_;
  tried_ = true;
  // Local binding keeps the library's names away from later loads.
  handle_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return false;
  // The && chain stops at the first missing symbol, leaving bound_ false, so no Get call reaches
  // an unbound pointer.
  bound_ = Bind(handle_, "clGetPlatformIDs", getPlatformIDs_) && Bind(handle_, "clGetPlatformInfo", getPlatformInfo_) &&
           Bind(handle_, "clGetDeviceIDs", getDeviceIDs_) && Bind(handle_, "clGetDeviceInfo", getDeviceInfo_);
  return bound_;
}

std::optional<RuntimeVersion> DlopenOpenCL::LoadedVersion() {
  if (!Load()) return std::nullopt;
  using ExtensionFunctionAddressFn = void* (*)(const char*);
  using LoaderInfoFn = std::int32_t (*)(std::uint32_t, std::size_t, void*, std::size_t*);
  const auto address =
      reinterpret_cast<ExtensionFunctionAddressFn>(dlsym(handle_, "clGetExtensionFunctionAddress"));
  if (address == nullptr) return std::nullopt;
  // A loader that does not offer this function through the extension lookup gives no version.
  const auto loaderInfo = reinterpret_cast<LoaderInfoFn>(address("clGetICDLoaderInfoOCLICD"));
  if (loaderInfo == nullptr) return std::nullopt;
  char text[64] = {};
  constexpr std::uint32_t kLoaderVersion = 2;  // CL_ICDL_VERSION
  // One byte less than the buffer is offered, so the zeroed last byte keeps the text terminated.
  if (loaderInfo(kLoaderVersion, sizeof text - 1, text, nullptr) != 0) return std::nullopt;
  return ParseRuntimeVersion(text);
}

std::optional<RuntimeVersion> ParseRuntimeVersion(std::string_view text) {
  std::uint16_t parts[4] = {};
  std::size_t part = 0;
  std::uint32_t value = 0;
  bool digits = false;
  // The extra step past the end reads '\0', so the last part is stored like at any other
  // terminator.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(c - '0');
      if (value > 0xFFFF) return std::nullopt;
      digits = true;
    } else if (c == '.' && digits && part < 3) {
      parts[part++] = static_cast<std::uint16_t>(value);
      value = 0;
      digits = false;
    } else {
      // The version ends at anything else: "2.3.1", "2.3.1-beta", "2.3.".
      if (digits) {
        parts[part] = static_cast<std::uint16_t>(value);
      } else if (part == 0) {
        return std::nullopt;
      }
      break;
    }
  }
  return RuntimeVersion{parts[0], parts[1], parts[2], parts[3]};
}

std::int32_t DlopenOpenCL::GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) {
  return Load() ? getPlatformIDs_(entries, platforms, count) : kNoPlatform;
}

std::int32_t DlopenOpenCL::GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                                           std::size_t* sizeReturned) {
  return Load() ? getPlatformInfo_(platform, name, size, value, sizeReturned) : kNoPlatform;
}

std::int32_t DlopenOpenCL::GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                                        std::uint32_t* count) {
  return Load() ? getDeviceIDs_(platform, type, entries, devices, count) : kNoPlatform;
}

std::int32_t DlopenOpenCL::GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                                         std::size_t* sizeReturned) {
  return Load() ? getDeviceInfo_(device, name, size, value, sizeReturned) : kNoPlatform;
}

}  // namespace platform::linux_backend
