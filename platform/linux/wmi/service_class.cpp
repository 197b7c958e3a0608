// Win32_Service on Linux: the Windows services installed in the Wine prefix
// that holds the product, from its registry's service keys (a program's
// licence or update service is installed there, not among Linux's own
// services). Whether one runs, Wine knows only while its server does: the
// state is not given.
#include <memory>
#include <optional>
#include <utility>

#include "base/utf.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"

namespace platform::linux_backend::wmi {

namespace {

constexpr wchar_t kServices[] = L"System\\CurrentControlSet\\Services";
// SERVICE_WIN32_OWN_PROCESS and SERVICE_WIN32_SHARE_PROCESS: the entries
// that are services rather than drivers.
constexpr std::uint32_t kOwnProcess = 0x10;
constexpr std::uint32_t kShareProcess = 0x20;

std::optional<std::wstring> Text(Registry& registry, RegistryKey key, const wchar_t* name) {
  std::vector<std::uint8_t> data;
  std::uint32_t type = 0;
  if (registry.QueryValue(key, name, 1u << 16, data, type) != kRegSuccess) return std::nullopt;
  if (type != kRegSz && type != kRegExpandSz) return std::nullopt;
  std::wstring text = text::FromUtf16Le(data);
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

std::optional<std::uint32_t> Dword(Registry& registry, RegistryKey key, const wchar_t* name) {
  std::vector<std::uint8_t> data;
  std::uint32_t type = 0;
  if (registry.QueryValue(key, name, 4, data, type) != kRegSuccess || type != kRegDword || data.size() != 4) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24);
}

// Windows's StartMode for the service key's Start.
std::optional<std::wstring> StartMode(std::optional<std::uint32_t> start) {
  if (!start) return std::nullopt;
  switch (*start) {
    case 0: return L"Boot";
    case 1: return L"System";
    case 2: return L"Auto";
    case 3: return L"Manual";
    case 4: return L"Disabled";
    default: return std::nullopt;
  }
}

class ServiceSource final : public InstanceSource {
 public:
  explicit ServiceSource(Registry& registry) : registry_(registry) {}

  std::vector<Instance> Instances() const override {
    std::vector<Instance> instances;
    RegistryKey services = kNoKey;
    if (registry_.OpenKey(RegistryRoot::LocalMachine, kServices, RegistryView::Native, services) != kRegSuccess) {
      return instances;
    }
    std::wstring name;
    FileTime written = 0;
    // A service's name is at most 256 characters; a longer key is none.
    for (std::uint32_t index = 0;; ++index) {
      const long found = registry_.EnumKey(services, index, 257, name, written);
      if (found == kRegMoreData) continue;
      if (found != kRegSuccess) break;
      RegistryKey key = kNoKey;
      if (registry_.OpenSubKey(services, name, RegistryView::Native, key) != kRegSuccess) continue;
      const std::optional<std::uint32_t> type = Dword(registry_, key, L"Type");
      if (type && (*type & (kOwnProcess | kShareProcess)) != 0) {
        const std::optional<std::wstring> display = Text(registry_, key, L"DisplayName");
        InstanceBuilder instance(L"Win32_Service");
        instance.Wide(L"Name", name)
            .Wide(L"DisplayName", display)
            .Wide(L"Caption", display)
            .Wide(L"Description", Text(registry_, key, L"Description"))
            .Wide(L"PathName", Text(registry_, key, L"ImagePath"))
            .Wide(L"StartName", Text(registry_, key, L"ObjectName"))
            .Wide(L"StartMode", StartMode(Dword(registry_, key, L"Start")))
            .Wide(L"ServiceType", std::wstring((*type & kOwnProcess) != 0 ? L"Own Process" : L"Share Process"));
        instances.push_back(instance.Take());
      }
      registry_.CloseKey(key);
    }
    registry_.CloseKey(services);
    return instances;
  }

 private:
  Registry& registry_;
};

}  // namespace

std::unique_ptr<InstanceSource> MakeServiceSource(Registry& registry) {
  return std::make_unique<ServiceSource>(registry);
}

}  // namespace platform::linux_backend::wmi
