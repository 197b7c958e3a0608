#include "platform/linux/wmi/video_controller_class.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// What Windows gives for a GPU whose memory does not fit the 32-bit
// property: 4095 MB, whatever the card has.
constexpr std::uint64_t kLargestAdapterRam = 4293918720;

// The driver's own count of the video memory: amdgpu's in sysfs, NVIDIA's
// from its management library. Nothing else counts it: a BAR is only the
// window through which the processor sees (part of) the memory, and an
// integrated GPU has none of its own.
std::optional<std::uint64_t> AdapterRam(const fs::path& device, const std::string& address,
                                        const std::optional<std::string>& module, const SystemCalls& calls) {
  std::optional<std::uint64_t> bytes = ReadNumber(device / "mem_info_vram_total");
  if (!bytes && module == "nvidia") bytes = calls.NvidiaMemoryBytes(address);
  if (!bytes) return std::nullopt;
  return std::min(*bytes, kLargestAdapterRam);
}

// The kernel module that drives the device: the driver's module link, or
// the driver's own name for a driver built into the kernel.
std::optional<std::string> DriverModule(const fs::path& device) {
  if (std::optional<std::string> module = LinkTargetName(device / "driver" / "module")) return module;
  return LinkTargetName(device / "driver");
}

struct Connectors {
  bool anyConnected = false;
  // The first mode of the first connected display.
  std::optional<DisplayMode> firstMode;
};

// The displays of the device's DRM cards, as the kernel sees them.
Connectors ReadConnectors(const fs::path& device) {
  Connectors found;
  const fs::path drm = device / "drm";
  for (const std::string& card : ListNames(drm)) {
    if (card.rfind("card", 0) != 0 || card.find('-') != std::string::npos) continue;
    for (const std::string& connector : ListNames(drm / card)) {
      if (connector.rfind(card + "-", 0) != 0) continue;
      if (ReadValue(drm / card / connector / "status") != "connected") continue;
      found.anyConnected = true;
      const std::optional<std::string> modes = ReadFileText(drm / card / connector / "modes");
      if (const std::optional<DisplayMode> mode = modes ? ParseFirstMode(*modes) : std::nullopt) {
        found.firstMode = mode;
        return found;
      }
    }
  }
  return found;
}

// The name Windows gives the vendor's products and the vendor itself, for
// the three whose drivers a workstation has.
struct Brand {
  std::uint16_t vendor;
  const char* product;
  const char* company;
};
constexpr Brand kBrands[] = {{0x10DE, "NVIDIA", "NVIDIA"},
                             {0x1002, "AMD", "Advanced Micro Devices, Inc."},
                             {0x8086, "Intel(R)", "Intel Corporation"}};

const Brand* BrandOf(std::uint16_t vendor) {
  for (const Brand& brand : kBrands) {
    if (brand.vendor == vendor) return &brand;
  }
  return nullptr;
}

std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value);
  return text;
}

// The id list's marketing name of a device: what its name holds in brackets
// at the end ("RTX A4000" of "GA104GL [RTX A4000]"), when that is one name
// and not a list of several cards ("Radeon RX 470/480/570").
std::optional<std::string> MarketingName(const std::string& device) {
  if (device.empty() || device.back() != ']') return std::nullopt;
  const std::size_t open = device.rfind('[');
  if (open == std::string::npos) return std::nullopt;
  const std::string inside = device.substr(open + 1, device.size() - open - 2);
  if (inside.empty() || inside.find('/') != std::string::npos) return std::nullopt;
  return inside;
}

// The mode as Windows describes it; a desktop is always in 32-bit colour there.
std::string ModeDescription(const DisplayMode& mode) {
  return std::to_string(mode.width) + " x " + std::to_string(mode.height) + " x 4294967296 colors";
}

}  // namespace

std::optional<std::string> ReadPciIds(const fs::path& root) {
  for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"}) {
    if (std::optional<std::string> text = ReadFileText(UnderRoot(root, path), 64u << 20)) return text;
  }
  return std::nullopt;
}

std::optional<PciIdentity> ReadPciIdentity(const fs::path& device) {
  const std::optional<std::uint64_t> vendor = ReadNumber(device / "vendor");
  const std::optional<std::uint64_t> id = ReadNumber(device / "device");
  if (!vendor || !id || *vendor > 0xFFFF || *id > 0xFFFF) return std::nullopt;
  PciIdentity identity;
  identity.vendor = static_cast<std::uint16_t>(*vendor);
  identity.device = static_cast<std::uint16_t>(*id);
  identity.subsystemVendor = static_cast<std::uint16_t>(ReadNumber(device / "subsystem_vendor").value_or(0));
  identity.subsystemDevice = static_cast<std::uint16_t>(ReadNumber(device / "subsystem_device").value_or(0));
  identity.revision = static_cast<std::uint8_t>(ReadNumber(device / "revision").value_or(0));
  return identity;
}

std::string WindowsAdapterName(const PciIdentity& id, const PciNames& names) {
  const Brand* brand = BrandOf(id.vendor);
  if (brand && names.device) {
    if (const std::optional<std::string> marketing = MarketingName(*names.device)) {
      return std::string(brand->product) + " " + *marketing;
    }
  }
  if (names.vendor && names.device) return *names.vendor + " " + *names.device;
  // As lspci names a device its list does not know.
  if (names.vendor) return *names.vendor + " Device " + Hex4(id.device);
  return "Device " + Hex4(id.vendor) + ":" + Hex4(id.device);
}

std::string FormatPnpDeviceId(const PciIdentity& id, const std::string& address) {
  char text[64];
  std::snprintf(text, sizeof text, "PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X\\", id.vendor, id.device,
                id.subsystemDevice, id.subsystemVendor, id.revision);
  return text + address;
}

namespace {

class VideoControllerSource final : public InstanceSource {
 public:
  VideoControllerSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls);
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

VideoControllerSource::VideoControllerSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
    : root_(std::move(root)), calls_(std::move(calls)) {}

std::vector<Instance> VideoControllerSource::Instances() const {
  struct Adapter {
    std::string address;
    fs::path device;
    PciIdentity id;
    Connectors connectors;
    bool bootVga = false;
  };
  const fs::path devices = UnderRoot(root_, "/sys/bus/pci/devices");
  std::vector<Adapter> adapters;
  for (const std::string& address : ListNames(devices)) {
    const fs::path device = devices / address;
    if (!IsDisplayAdapter(device)) continue;
    const std::optional<PciIdentity> id = ReadPciIdentity(device);
    if (!id) continue;
    adapters.push_back(Adapter{address, device, *id, ReadConnectors(device), ReadNumber(device / "boot_vga") == 1});
  }
  if (adapters.empty()) return {};

  // The desktop is on the adapter with a connected display (the first of
  // them), or else on the one the firmware started with; that adapter's
  // mode is the desktop's current one, which only the display server knows.
  std::size_t desktop = adapters.size();
  for (std::size_t i = 0; i < adapters.size() && desktop == adapters.size(); ++i) {
    if (adapters[i].connectors.anyConnected) desktop = i;
  }
  for (std::size_t i = 0; i < adapters.size() && desktop == adapters.size(); ++i) {
    if (adapters[i].bootVga) desktop = i;
  }
  if (desktop == adapters.size() && adapters.size() == 1) desktop = 0;
  std::optional<DisplayMode> desktopMode;
  if (desktop < adapters.size()) {
    if (const std::optional<ScreenSize> size = calls_->PrimaryMonitorSize()) {
      desktopMode = DisplayMode{size->width, size->height};
    }
  }

  const std::optional<std::string> pciIds = ReadPciIds(root_);
  // The release of the running kernel, the version of every driver built
  // with it.
  const std::optional<std::string> kernelRelease = ReadValue(UnderRoot(root_, "/proc/sys/kernel/osrelease"));
  std::vector<Instance> instances;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    const Adapter& adapter = adapters[i];
    const PciNames names = pciIds ? LookUpPciIds(*pciIds, adapter.id.vendor, adapter.id.device) : PciNames{};
    const std::string name = WindowsAdapterName(adapter.id, names);
    const Brand* brand = BrandOf(adapter.id.vendor);
    const std::optional<std::string> module = DriverModule(adapter.device);
    std::optional<std::string> version;
    if (module) {
      version = ReadValue(UnderRoot(root_, "/sys/module") / *module / "version");
      if (!version) version = kernelRelease;
    }
    std::optional<std::string> date;
    if (module == "nvidia") {
      date = ParseNvidiaDriverDate(ReadFileText(UnderRoot(root_, "/proc/driver/nvidia/version")).value_or(""));
    }
    std::optional<DisplayMode> mode = adapter.connectors.firstMode;
    if (i == desktop && desktopMode) mode = desktopMode;
    InstanceBuilder instance(L"Win32_VideoController");
    instance.Text(L"DeviceID", "VideoController" + std::to_string(instances.size() + 1))
        .Text(L"Name", name)
        .Text(L"Caption", name)
        .Text(L"Description", name)
        .Text(L"AdapterCompatibility", brand ? std::optional<std::string>(brand->company) : names.vendor)
        .Text(L"VideoProcessor", names.device)
        .Text(L"PNPDeviceID", FormatPnpDeviceId(adapter.id, adapter.address))
        .Number(L"AdapterRAM", AdapterRam(adapter.device, adapter.address, module, *calls_))
        .Text(L"DriverVersion", version)
        .Text(L"DriverDate", date)
        .Text(L"VideoModeDescription", mode ? std::optional<std::string>(ModeDescription(*mode)) : std::nullopt)
        .Number(L"CurrentHorizontalResolution", mode ? std::optional<std::uint64_t>(mode->width) : std::nullopt)
        .Number(L"CurrentVerticalResolution", mode ? std::optional<std::uint64_t>(mode->height) : std::nullopt)
        // A driver serves it: running at full power (3), "OK"; none: error
        // 28, "the drivers for this device are not installed".
        .Number(L"Availability", module ? std::optional<std::uint64_t>(3) : std::nullopt)
        .Text(L"Status", std::string(module ? "OK" : "Error"))
        .Number(L"ConfigManagerErrorCode", module ? 0 : 28);
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakeVideoControllerSource(std::filesystem::path root,
                                                          std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<VideoControllerSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
