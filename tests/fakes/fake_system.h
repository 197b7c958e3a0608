// In-memory stand-ins for WMI and the machine's probes.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/display.h"
#include "platform/memory.h"
#include "platform/opencl.h"
#include "platform/opengl.h"
#include "platform/security.h"
#include "platform/wmi.h"

namespace fakes {

// Answers by (statement, property); anything not set gives no value.
class FakeWmi final : public platform::Wmi {
 public:
  // Keys are exact, case-sensitive (statement, property) pairs. asked logs every Query in order.
  std::map<std::pair<std::wstring, std::wstring>, platform::WmiAnswer> answers;
  std::vector<std::pair<std::wstring, std::wstring>> asked;

  // Sets a success with these values and an empty reason, replacing any earlier answer for the
  // pair.
  void Set(const std::wstring& statement, const std::wstring& property, std::vector<platform::WmiValue> values) {
    answers[{statement, property}] = platform::WmiAnswer{platform::WmiFailure::None, L"", std::move(values)};
  }
  void Fail(const std::wstring& statement, const std::wstring& property, platform::WmiFailure failure,
            std::wstring reason = L"invalid query (0x80041017)") {
    // A failure carries its reason and no values.
    answers[{statement, property}] = platform::WmiAnswer{failure, std::move(reason), {}};
  }
  platform::WmiAnswer Query(const std::wstring& statement, const std::wstring& property) override {
    asked.emplace_back(statement, property);
    const auto it = answers.find({statement, property});
    // An unset pair returns a default-constructed answer.
    return it == answers.end() ? platform::WmiAnswer{} : it->second;
  }
};

// Wraps each text as a string value, keeping their order.
inline std::vector<platform::WmiValue> Strings(std::initializer_list<const wchar_t*> texts) {
  std::vector<platform::WmiValue> values;
  for (const wchar_t* t : texts) values.push_back(platform::WmiValue::String(t));
  return values;
}

class FakeCpu final : public platform::Cpu {
 public:
  // Empty unless a test sets it, so FeatureBits gives no value by default.
  std::optional<platform::CpuFeatureBits> bits;
  std::optional<platform::CpuFeatureBits> FeatureBits() override { return bits; }
};

class FakeMemory final : public platform::Memory {
 public:
  std::uint32_t load = 37;
  // Counts every MemoryLoad call. The load stays the same each time.
  int reads = 0;
  std::uint32_t MemoryLoad() override {
    ++reads;
    return load;
  }
};

class FakeSecurity final : public platform::Security {
 public:
  bool administrator = false;
  bool IsUserAdministrator() override { return administrator; }
};

class FakeDisplay final : public platform::Display {
 public:
  std::vector<platform::MonitorSize> sizes;
  std::vector<std::wstring> names;
  // The hooks run inside Prepare, so a test can act at that moment, for example by changing sizes
  // or names before they are read.
  std::function<void()> onPrepare = [] {};
  void Prepare() override { onPrepare(); }
  std::vector<platform::MonitorSize> MonitorSizes() override { return sizes; }
  std::vector<std::wstring> MonitorNames() override { return names; }
};

class FakeOpenGL final : public platform::OpenGL {
 public:
  std::map<std::uint32_t, std::wstring> strings;  // a name not here is a driver error
  platform::GlFailure failure = platform::GlFailure::None;
  std::vector<std::uintptr_t> windows;
  std::function<void()> onPrepare = [] {};
  std::function<void()> onAsk = [] {};
  void Prepare() override { onPrepare(); }
  // onAsk runs before anything is recorded. windows keeps each window passed in. A set failure
  // returns only that failure. A name not in strings sets error and leaves text empty.
  platform::GlAnswer GetString(std::uintptr_t window, std::uint32_t name) override {
    onAsk();
    windows.push_back(window);
    platform::GlAnswer answer;
    answer.failure = failure;
    if (failure != platform::GlFailure::None) return answer;
    const auto it = strings.find(name);
    if (it == strings.end()) {
      answer.error = 0x0500;  // GL_INVALID_ENUM
    } else {
      answer.text = it->second;
    }
    return answer;
  }
};

// Platforms and devices described by their answers.
class FakeOpenCL final : public platform::OpenCL {
 public:
  struct Device {
    std::string version = "OpenCL 1.2 ";
    std::uint64_t type = 4;
    std::uint32_t unified = 0;
    std::uint32_t doubleWidth = 1;
    std::string name = "GPU";
    // The default 0 matches only a query for name 0, so no listed query fails unless a test sets
    // one.
    std::uint32_t failing = 0;  // a query that fails for this device
  };
  struct Platform {
    std::string name = "Platform";
    std::vector<Device> devices;
    // true makes GetPlatformInfo fail for any query on this platform.
    bool nameFails = false;
  };
  // false makes Load return false and LoadedVersion return nothing. GetPlatformIDs then fails
  // before reporting any platforms.
  bool loadable = true;
  std::optional<platform::RuntimeVersion> version;  // of the loaded runtime
  std::vector<Platform> platforms;
  std::vector<std::uint32_t> asked;  // device queries, in order
  std::function<void()> onPrepare = [] {};
  void Prepare() override { onPrepare(); }

  bool Load() override { return loadable; }
  std::optional<platform::RuntimeVersion> LoadedVersion() override {
    return loadable ? version : std::nullopt;
  }
  // count always gets the full number of platforms. ids is filled only up to entries, so a call
  // with null ids and then a sized call both work.
  std::int32_t GetPlatformIDs(std::uint32_t entries, platform::ClId* ids, std::uint32_t* count) override {
    if (!loadable) return -1001;
    if (count) *count = static_cast<std::uint32_t>(platforms.size());
    for (std::uint32_t i = 0; ids && i < entries && i < platforms.size(); ++i) ids[i] = Id(i, 0xFFFF);
    return 0;
  }
  // The info name is ignored, so every query returns the platform name.
  std::int32_t GetPlatformInfo(platform::ClId id, std::uint32_t, std::size_t size, void* value, std::size_t* returned) override {
    const Platform& p = platforms[PlatformOf(id)];
    if (p.nameFails) return -30;
    return Text(p.name, size, value, returned);
  }
  // The device type is ignored. A platform with no devices fails before count is written.
  std::int32_t GetDeviceIDs(platform::ClId id, std::uint64_t, std::uint32_t entries, platform::ClId* ids,
                            std::uint32_t* count) override {
    const std::size_t p = PlatformOf(id);
    if (platforms[p].devices.empty()) return -1;  // CL_DEVICE_NOT_FOUND
    if (count) *count = static_cast<std::uint32_t>(platforms[p].devices.size());
    for (std::uint32_t i = 0; ids && i < entries && i < platforms[p].devices.size(); ++i) ids[i] = Id(p, i);
    return 0;
  }
  // Unpacks the id back to its platform and device. Every query name is recorded in asked before
  // it is checked, so failing queries appear there too.
  std::int32_t GetDeviceInfo(platform::ClId id, std::uint32_t name, std::size_t size, void* value, std::size_t* returned) override {
    asked.push_back(name);
    const auto raw = reinterpret_cast<std::uintptr_t>(id);
    const Device& d = platforms[(raw >> 16) - 1].devices[raw & 0xFFFF];
    if (name == d.failing) return -30;
    switch (name) {
      case 0x102F: return Text(d.version, size, value, returned);
      case 0x102B: return Text(d.name, size, value, returned);
      case 0x100B: return Number(d.doubleWidth, size, value, returned);
      case 0x1035: return Number(d.unified, size, value, returned);
      case 0x1000: return Number(d.type, size, value, returned);
      default: return -30;
    }
  }

 private:
  static platform::ClId Id(std::size_t platform, std::size_t device) {
    // Puts platform plus one above bit 16 and the device index in the low 16 bits. Platform
    // handles use 0xFFFF as their device part. The plus one keeps every id nonzero: platform 0,
    // device 2 gives 0x10002, and platform 1's own id is 0x2FFFF.
    return reinterpret_cast<platform::ClId>(((platform + 1) << 16) | device);
  }
  static std::size_t PlatformOf(platform::ClId id) { return (reinterpret_cast<std::uintptr_t>(id) >> 16) - 1; }
  static std::int32_t Text(const std::string& text, std::size_t size, void* value, std::size_t* returned) {
    // returned is set to the length with the terminator before the size check. A caller can
    // therefore learn the size first; "GPU" reports 4.
    if (returned) *returned = text.size() + 1;
    if (text.size() + 1 > size) return -30;  // CL_INVALID_VALUE
    std::memcpy(value, text.c_str(), text.size() + 1);
    return 0;
  }
  template <typename T>
  static std::int32_t Number(T number, std::size_t size, void* value, std::size_t* returned) {
    // The size follows T, so type reports 8 bytes and the 32-bit fields report 4.
    if (returned) *returned = sizeof number;
    if (size < sizeof number) return -30;
    std::memcpy(value, &number, sizeof number);
    return 0;
  }
};

}  // namespace fakes
