// Win32_PnPEntity and Win32_SoundDevice on Linux: the PCI devices of
// /sys/bus/pci/devices and the USB devices of /sys/bus/usb/devices, with the
// ids Windows forms for them, the id list's names (or the USB device's own),
// the setup class Windows files them under, and whether a driver serves
// them. The sound devices are those of the audio classes.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/video_controller_class.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// Windows's setup classes, by their names and the GUIDs Windows gives them.
struct SetupClass {
  const char* name;
  const char* guid;
};
constexpr SetupClass kHdc{"HDC", "{4d36e96a-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kScsiAdapter{"SCSIAdapter", "{4d36e97b-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kNet{"Net", "{4d36e972-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kDisplay{"Display", "{4d36e968-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kMedia{"MEDIA", "{4d36e96c-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kSystem{"System", "{4d36e97d-e325-11ce-bfc1-08002be10318}"};
constexpr SetupClass kUsb{"USB", "{36fc9e60-c465-11cf-8056-444553540000}"};
constexpr SetupClass kHid{"HIDClass", "{745a17a0-74d3-11d0-b6fe-00a0c90f57da}"};

// The class of a PCI device by its class code (class, subclass, interface).
const SetupClass* PciSetupClass(std::uint64_t code) {
  const std::uint64_t base = code >> 16;
  const std::uint64_t sub = code >> 8 & 0xFF;
  if (base == 0x01) return sub == 0x01 || sub == 0x06 ? &kHdc : &kScsiAdapter;
  if (base == 0x02) return &kNet;
  if (base == 0x03) return &kDisplay;
  if (base == 0x04 && (sub == 0x01 || sub == 0x03)) return &kMedia;
  if (base == 0x06 || (base == 0x0C && sub == 0x05)) return &kSystem;
  if (base == 0x0C && sub == 0x03) return &kUsb;
  return nullptr;
}

// The class of a USB device by its own class, or its first interface's for
// a device that leaves it to its interfaces (class 0).
const SetupClass* UsbSetupClass(std::uint64_t usbClass) {
  if (usbClass == 0x01) return &kMedia;
  if (usbClass == 0x03) return &kHid;
  return &kUsb;
}

struct Device {
  std::string pnpDeviceId;
  std::optional<std::string> name;
  std::optional<std::string> manufacturer;
  std::optional<std::string> service;  // the driver
  const SetupClass* setupClass = nullptr;
  bool audio = false;
};

std::string Hex4(std::uint64_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04llX", static_cast<unsigned long long>(value & 0xFFFF));
  return text;
}

// The USB files hold hexadecimal without a prefix ("046d", "09").
std::optional<std::uint64_t> ReadHex(const fs::path& path) {
  const std::optional<std::string> text = ReadValue(path);
  if (!text || text->empty() || text->size() > 4) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : *text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::optional<std::string> DriverOf(const fs::path& device) {
  if (std::optional<std::string> module = LinkTargetName(device / "driver" / "module")) return module;
  return LinkTargetName(device / "driver");
}

std::vector<Device> ReadDevices(const fs::path& root) {
  std::vector<Device> devices;
  const std::optional<std::string> pciIds = ReadPciIds(root);
  const fs::path pci = UnderRoot(root, "/sys/bus/pci/devices");
  for (const std::string& address : ListNames(pci)) {
    const std::optional<PciIdentity> id = ReadPciIdentity(pci / address);
    if (!id) continue;
    const PciNames names = pciIds ? LookUpPciIds(*pciIds, id->vendor, id->device) : PciNames{};
    const std::uint64_t code = ReadNumber(pci / address / "class").value_or(0);
    Device device;
    device.pnpDeviceId = FormatPnpDeviceId(*id, address);
    device.name = WindowsAdapterName(*id, names);
    device.manufacturer = names.vendor;
    device.service = DriverOf(pci / address);
    device.setupClass = PciSetupClass(code);
    device.audio = device.setupClass == &kMedia;
    devices.push_back(std::move(device));
  }
  // USB devices, not their interfaces ("1-2:1.0"), which hold a colon.
  const fs::path usb = UnderRoot(root, "/sys/bus/usb/devices");
  std::vector<std::string> names = ListNames(usb);
  std::sort(names.begin(), names.end(), KernelNameLess);
  for (const std::string& name : names) {
    if (name.find(':') != std::string::npos) continue;
    const fs::path dir = usb / name;
    const std::optional<std::uint64_t> vendorId = ReadHex(dir / "idVendor");
    const std::optional<std::uint64_t> productId = ReadHex(dir / "idProduct");
    if (!vendorId || !productId) continue;
    std::uint64_t usbClass = ReadHex(dir / "bDeviceClass").value_or(0);
    if (usbClass == 0) usbClass = ReadHex(dir / (name + ":1.0") / "bInterfaceClass").value_or(0);
    Device device;
    // "USB\VID_046D&PID_C52B\" and the device's serial number, else its
    // place on the bus in place of Windows's instance path.
    device.pnpDeviceId = "USB\\VID_" + Hex4(*vendorId) + "&PID_" + Hex4(*productId) + "\\" +
                         ReadValue(dir / "serial").value_or(name);
    device.name = ReadValue(dir / "product");
    device.manufacturer = ReadValue(dir / "manufacturer");
    device.service = DriverOf(dir);
    device.setupClass = UsbSetupClass(usbClass);
    device.audio = usbClass == 0x01;
    devices.push_back(std::move(device));
  }
  return devices;
}

void Describe(InstanceBuilder& instance, const Device& device) {
  // Windows's "OK" is a device its driver serves; one without a driver is
  // in error 28, "the drivers for this device are not installed".
  const bool served = device.service.has_value();
  instance.Text(L"DeviceID", device.pnpDeviceId)
      .Text(L"PNPDeviceID", device.pnpDeviceId)
      .Text(L"Name", device.name)
      .Text(L"Caption", device.name)
      .Text(L"Description", device.name)
      .Text(L"Manufacturer", device.manufacturer)
      .Text(L"Status", std::string(served ? "OK" : "Error"))
      .Number(L"ConfigManagerErrorCode", served ? 0 : 28);
}

class PnpEntitySource final : public InstanceSource {
 public:
  explicit PnpEntitySource(fs::path root) : root_(std::move(root)) {}

  std::vector<Instance> Instances() const override {
    std::vector<Instance> instances;
    for (const Device& device : ReadDevices(root_)) {
      InstanceBuilder instance(L"Win32_PnPEntity");
      Describe(instance, device);
      instance.Text(L"Service", device.service)
          .Flag(L"Present", true)
          .Text(L"PNPClass", device.setupClass ? std::optional<std::string>(device.setupClass->name) : std::nullopt)
          .Text(L"ClassGuid", device.setupClass ? std::optional<std::string>(device.setupClass->guid) : std::nullopt);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
};

class SoundDeviceSource final : public InstanceSource {
 public:
  explicit SoundDeviceSource(fs::path root) : root_(std::move(root)) {}

  std::vector<Instance> Instances() const override {
    std::vector<Instance> instances;
    for (const Device& device : ReadDevices(root_)) {
      if (!device.audio) continue;
      InstanceBuilder instance(L"Win32_SoundDevice");
      Describe(instance, device);
      instance.Text(L"ProductName", device.name);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
};

}  // namespace

std::unique_ptr<InstanceSource> MakePnpEntitySource(std::filesystem::path root) {
  return std::make_unique<PnpEntitySource>(std::move(root));
}

std::unique_ptr<InstanceSource> MakeSoundDeviceSource(std::filesystem::path root) {
  return std::make_unique<SoundDeviceSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
