/*
 * Loads the system's OpenCL runtime on first need and forwards four query functions to it. Load
 * makes its attempt once: `tried_` remembers it, and later calls return the first outcome without
 * loading again. The four entry points are bound all or nothing, so `module_` being set means
 * every function pointer is usable. Each forwarding method calls Load first and answers
 * kPlatformNotFound when the library is absent. LoadedVersion reads the fixed file version of the
 * file the module was loaded from.
 */
#include "platform/windows/opencl_windows.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace platform::windows_backend {

namespace {

// What the OpenCL loader answers when there is no platform.
constexpr std::int32_t kPlatformNotFound = -1001;

// Resolves an export by name; GetProcAddress gives null for a missing export, and Load checks for
// that.
template <typename Function>
Function Bind(HMODULE module, const char* name) {
  // Through the generic function pointer type, which converts to any other
  // without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

Win32OpenCL::Win32OpenCL(std::wstring library) : library_(std::move(library)) {}

Win32OpenCL::~Win32OpenCL() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

bool Win32OpenCL::Load() {
  // A failed load is not retried: every later call reports the result of the first attempt.
  if (tried_) return module_ != nullptr;
  tried_ = true;
  // The application's folder and the system folders only: a library of
  // that name in the current directory or on PATH must not be loaded.
  HMODULE module = LoadLibraryExW(library_.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!module) return false;
  getPlatformIDs_ = Bind<GetPlatformIDsFn>(module, "clGetPlatformIDs");
  getPlatformInfo_ = Bind<GetPlatformInfoFn>(module, "clGetPlatformInfo");
  getDeviceIDs_ = Bind<GetDeviceIDsFn>(module, "clGetDeviceIDs");
  getDeviceInfo_ = Bind<GetDeviceInfoFn>(module, "clGetDeviceInfo");
  // If any export is missing, the others are cleared and the module is released, so no call can
  // reach a half-bound library.
  if (!getPlatformIDs_ || !getPlatformInfo_ || !getDeviceIDs_ || !getDeviceInfo_) {
    getPlatformIDs_ = nullptr;
    getPlatformInfo_ = nullptr;
    getDeviceIDs_ = nullptr;
    getDeviceInfo_ = nullptr;
    FreeLibrary(module);
    return false;
  }
  // `module_` is set only here, after all four bindings succeeded, so a non-null `module_` implies
  // every pointer is bound.
  module_ = module;
  return true;
}

std::optional<RuntimeVersion> Win32OpenCL::LoadedVersion() {
  if (!Load()) return std::nullopt;
  std::wstring path(MAX_PATH, L'\0');
  // GetModuleFileNameW returns the buffer size when it truncates, so only a length below the size
  // means the whole path was read. The buffer doubles from MAX_PATH (260, 520, … 33280), and a
  // path still truncated at 33280 gives up.
  for (;;) {
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module_), path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return std::nullopt;
    path.resize(path.size() * 2);
  }
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixed == nullptr ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    return std::nullopt;
  }
  // The MS word holds major and minor, the LS word build and revision. For example, 0x000A0002 and
  // 0x00030004 give 10.2.3.4.
  return RuntimeVersion{HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                        HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)};
}

std::int32_t Win32OpenCL::GetPlatformIDs(std::uint32_t entries, ClId* platforms, std::uint32_t* count) {
  // Without the library, every query answers as the loader does when no platform exists, so
  // callers see "no OpenCL" rather than a separate error.
  if (!Load()) return kPlatformNotFound;
  return getPlatformIDs_(entries, platforms, count);
}

std::int32_t Win32OpenCL::GetPlatformInfo(ClId platform, std::uint32_t name, std::size_t size, void* value,
                                          std::size_t* sizeReturned) {
  if (!Load()) return kPlatformNotFound;
  return getPlatformInfo_(platform, name, size, value, sizeReturned);
}

std::int32_t Win32OpenCL::GetDeviceIDs(ClId platform, std::uint64_t type, std::uint32_t entries, ClId* devices,
                                       std::uint32_t* count) {
  if (!Load()) return kPlatformNotFound;
  return getDeviceIDs_(platform, type, entries, devices, count);
}

std::int32_t Win32OpenCL::GetDeviceInfo(ClId device, std::uint32_t name, std::size_t size, void* value,
                                        std::size_t* sizeReturned) {
  if (!Load()) return kPlatformNotFound;
  return getDeviceInfo_(device, name, size, value, sizeReturned);
}

}  // namespace platform::windows_backend
