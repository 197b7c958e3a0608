/*
 * Answers the OpenGL and OpenCL hardware entries through the platform backends. GetOpenGLString
 * asks one string, shows a message for a setup failure, and keeps the extension text for the
 * caller. The OpenCL side enumerates platforms and then devices, reading each device's version,
 * double width, type, unified memory and name, and drops any device whose query fails.
 * GetOpenCLInfo maps an entry key to the load status, the runtime version, or whether a
 * dedicated-memory GPU of version 1.2 or later exists.
 */
#include "sysinfo/graphics_probes.h"

#include <array>
#include <cstring>

#include "readers/version_resource.h"
#include "sysinfo/value_shaping.h"

namespace {

constexpr std::uint32_t kGlExtensions = 0x1F03;

// Device types are compared as whole values. A type with several bits set matches neither constant
// and keeps the kind that OpenCLDevice starts with.
constexpr std::uint64_t kDeviceTypeCpu = 2;
constexpr std::uint64_t kDeviceTypeGpu = 4;
constexpr std::uint64_t kDeviceTypeAll = 0xFFFFFFFF;
constexpr std::uint32_t kPlatformName = 0x0902;
constexpr std::uint32_t kDeviceType = 0x1000;
constexpr std::uint32_t kDeviceDoubleWidth = 0x100B;
constexpr std::uint32_t kDeviceName = 0x102B;
constexpr std::uint32_t kDeviceVersion = 0x102F;
constexpr std::uint32_t kDeviceHostUnifiedMemory = 0x1035;
// Ids held at a time, and the size of every text asked, terminator included.
constexpr std::uint32_t kMaxIds = 512;
constexpr std::size_t kTextBytes = 256;

// None and NoAnswer map to an empty text; GetOpenGLString calls this only for the other failures.
const wchar_t* FailureText(platform::GlFailure failure) {
  switch (failure) {
    case platform::GlFailure::DeviceContext: return L"ERROR - Obtaining Device Context!";
    case platform::GlFailure::ChoosePixelFormat: return L"ERROR - Choosing Pixel Format!";
    case platform::GlFailure::SetPixelFormat: return L"ERROR - Setting Pixel Format!";
    case platform::GlFailure::CreateContext: return L"ERROR - Creating OpenGL Rendering Context!";
    case platform::GlFailure::MakeCurrent: return L"ERROR - Setting OpenGL Rendering context to Device Context!";
    case platform::GlFailure::None:
    case platform::GlFailure::NoAnswer: break;
  }
  return L"";
}

// A text of at most 255 bytes and its terminator; a longer one fails.
bool QueryText(platform::OpenCL& opencl, bool device, platform::ClId id, std::uint32_t name, std::string& out) {
  std::array<char, kTextBytes> buffer{};
  std::size_t size = 0;
  const std::int32_t status = device ? opencl.GetDeviceInfo(id, name, buffer.size(), buffer.data(), &size)
                                     : opencl.GetPlatformInfo(id, name, buffer.size(), buffer.data(), &size);
  if (status != 0) return false;
  // Forcing the last byte to zero keeps strnlen inside the buffer even if the backend filled every
  // byte.
  buffer.back() = '\0';
  out.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
  return true;
}

// Reads exactly sizeof(T) bytes. out changes only when the query succeeds.
template <typename T>
bool QueryNumber(platform::OpenCL& opencl, platform::ClId device, std::uint32_t name, T& out) {
  T value{};
  if (opencl.GetDeviceInfo(device, name, sizeof value, &value, nullptr) != 0) return false;
  out = value;
  return true;
}

// For example, 2.0 and 1.2 pass, while 1.1 does not.
bool AtLeast12(std::int32_t major, std::int32_t minor) { return major > 1 || (major == 1 && minor >= 2); }

// Queries run in order: version, double width, type, unified memory (asked only for GPUs of 1.2 or
// later), then name. Any failure drops the device.
std::optional<OpenCLDevice> ReadDevice(platform::OpenCL& opencl, platform::ClId id, const std::string& platformName) {
  OpenCLDevice device;
  device.platformName = platformName;
  std::string versionText;
  if (!QueryText(opencl, true, id, kDeviceVersion, versionText)) return std::nullopt;
  // A version text that does not have the standard's form says nothing
  // reliable about the device, which is then left out.
  const std::optional<OpenCLVersion> version = ParseOpenCLVersion(versionText);
  if (!version) return std::nullopt;
  device.versionMajor = version->major;
  device.versionMinor = version->minor;
  std::uint32_t doubleWidth = 0;
  if (!QueryNumber(opencl, id, kDeviceDoubleWidth, doubleWidth)) return std::nullopt;
  // Any width above zero counts as double support.
  device.doubleSupport = doubleWidth > 0;
  std::uint64_t type = 0;
  if (!QueryNumber(opencl, id, kDeviceType, type)) return std::nullopt;
  if (type == kDeviceTypeCpu) {
    device.kind = CpuDevice;
  } else if (type == kDeviceTypeGpu) {
    if (AtLeast12(device.versionMajor, device.versionMinor)) {
      std::uint32_t unified = 0;
      if (!QueryNumber(opencl, id, kDeviceHostUnifiedMemory, unified)) return std::nullopt;
      device.kind = unified ? GpuUnifiedMemory : GpuDedicatedMemory;
    } else {
      device.kind = GpuDedicatedMemory;
    }
  }
  if (!QueryText(opencl, true, id, kDeviceName, device.deviceName)) return std::nullopt;
  return device;
}

}  // namespace

// The name asked is the key's leading integer, as ReadLeadingInteger reads it. Every failure
// returns "?".
std::wstring GetOpenGLString(const OpenGLProbe& probe, CollectionSink& sink, const std::wstring& valueKey,
                             std::wstring& extensions) {
  sink.ShowProgress(L"Hardware");
  const auto name = static_cast<std::uint32_t>(ReadLeadingInteger(valueKey));
  const platform::GlAnswer answer = probe.opengl.GetString(probe.window, name);
  // A driver that did not answer has been noted where it can be said; a
  // message box per entry would only make the user wait longer.
  if (answer.failure == platform::GlFailure::NoAnswer) return L"?";
  if (answer.failure != platform::GlFailure::None) {
    sink.Notify(FailureText(answer.failure));
    return L"?";
  }
  // A nonzero error gives "?" without any message.
  if (answer.error != 0) return L"?";
  // The full extension list goes into the caller's string, and the result itself is just Yes or
  // No; an empty list gives "No".
  if (name == kGlExtensions) {
    extensions = answer.text.value_or(L"");
    return extensions.empty() ? L"No" : L"Yes";
  }
  return answer.text.value_or(L"");
}

// Parses the digits between the first space and the following point as the major number. For
// example, "OpenCL 1.2 CUDA" gives 1.2, while "OpenCL1.2" has no space and fails.
std::optional<OpenCLVersion> ParseOpenCLVersion(const std::string& text) {
  const std::size_t space = text.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::size_t point = text.find('.', space + 1);
  if (point == std::string::npos || point == space + 1) return std::nullopt;
  OpenCLVersion version;
  const std::size_t majorDigits = point - space - 1;
  // At most four major digits are accepted, so the major number stays within std::int32_t.
  if (majorDigits > 4) return std::nullopt;
  for (std::size_t i = space + 1; i < point; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    version.major = version.major * 10 + (text[i] - '0');
  }
  // The minor number starts right after the point and is read with as many
  // characters as the major one has; it must begin with a digit.
  const std::size_t minorStart = point + 1;
  if (minorStart >= text.size() || text[minorStart] < '0' || text[minorStart] > '9') return std::nullopt;
  // Reads at most as many minor characters as the major has, stopping at the first non-digit. For
  // example, "OpenCL 10.12" gives 10.12, but "OpenCL 1.25" gives 1.2.
  for (std::size_t i = minorStart; i < text.size() && i < minorStart + majorDigits; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    version.minor = version.minor * 10 + (text[i] - '0');
  }
  return version;
}

bool IsOpenCLLoadable(platform::OpenCL& opencl) { return opencl.Load(); }

// With no loaded version it returns "Not found"; otherwise the four numbers are formatted like a
// file version.
std::wstring GetOpenCLDllVersion(platform::OpenCL& opencl) {
  const std::optional<platform::RuntimeVersion> version = opencl.LoadedVersion();
  if (!version) return L"Not found";
  VersionResourceInfo info;
  info.fileMajor = version->major;
  info.fileMinor = version->minor;
  info.fileBuild = version->build;
  info.fileRevision = version->revision;
  return FormatFileVersion(info);
}

// Uses two calls per list: one for the count, then one for the ids, capped at kMaxIds. A platform
// whose ids or name cannot be read is skipped, and the rest continue.
std::vector<OpenCLDevice> EnumerateOpenCLDevices(platform::OpenCL& opencl) {
  std::vector<OpenCLDevice> devices;
  std::uint32_t platformCount = 0;
  if (opencl.GetPlatformIDs(0, nullptr, &platformCount) != 0 || platformCount == 0) return devices;
  std::vector<platform::ClId> platforms(std::min(platformCount, kMaxIds));
  if (opencl.GetPlatformIDs(static_cast<std::uint32_t>(platforms.size()), platforms.data(), nullptr) != 0) return devices;
  for (const platform::ClId platform : platforms) {
    std::uint32_t deviceCount = 0;
    if (opencl.GetDeviceIDs(platform, kDeviceTypeAll, 0, nullptr, &deviceCount) != 0 || deviceCount == 0) continue;
    std::vector<platform::ClId> ids(std::min(deviceCount, kMaxIds));
    if (opencl.GetDeviceIDs(platform, kDeviceTypeAll, static_cast<std::uint32_t>(ids.size()), ids.data(), nullptr) != 0) {
      continue;
    }
    std::string platformName;
    if (!QueryText(opencl, false, platform, kPlatformName, platformName)) continue;
    for (const platform::ClId id : ids) {
      if (std::optional<OpenCLDevice> device = ReadDevice(opencl, id, platformName)) devices.push_back(std::move(*device));
    }
  }
  return devices;
}

// An unknown key returns an empty text.
std::wstring GetOpenCLInfo(platform::OpenCL& opencl, const std::wstring& valueKey) {
  if (valueKey == L"OpenCLLoadedStatus") return IsOpenCLLoadable(opencl) ? L"Yes" : L"No";
  if (valueKey == L"OpenCLVersion") return GetOpenCLDllVersion(opencl);
  if (valueKey == L"OpenCLGPUStatus") {
    for (const OpenCLDevice& device : EnumerateOpenCLDevices(opencl)) {
      // Only a dedicated-memory GPU of 1.2 or later gives "Yes". CPUs and unified-memory GPUs do
      // not count.
      if (device.kind == GpuDedicatedMemory && AtLeast12(device.versionMajor, device.versionMinor)) return L"Yes";
    }
    return L"No";
  }
  return std::wstring();
}
