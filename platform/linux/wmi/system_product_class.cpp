// Win32_ComputerSystemProduct and Win32_SystemEnclosure on Linux: the
// machine's product (maker, model, version, serial number, UUID) and its
// case, from the firmware tables' identity in /sys/class/dmi/id. The serial
// numbers, the UUID and the asset tag only root can read; for others they
// are NULL. A machine without firmware tables has no instance.
#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "platform/linux/wmi/dmi_id.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"

namespace platform::linux_backend::wmi {

namespace {

// Windows writes the UUID in capitals, the kernel in small letters.
std::optional<std::string> UpperUuid(std::optional<std::string> uuid) {
  if (uuid) {
    std::transform(uuid->begin(), uuid->end(), uuid->begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  return uuid;
}

class ProductSource final : public InstanceSource {
 public:
  explicit ProductSource(std::filesystem::path root) : root_(std::move(root)) {}

  std::vector<Instance> Instances() const override {
    const std::optional<std::string> vendor = ReadDmiField(root_, "sys_vendor");
    const std::optional<std::string> name = ReadDmiField(root_, "product_name");
    const std::optional<std::string> version = ReadDmiField(root_, "product_version");
    if (!vendor && !name && !version) return {};
    InstanceBuilder instance(L"Win32_ComputerSystemProduct");
    instance.Text(L"Caption", std::string("Computer System Product"))
        .Text(L"Description", std::string("Computer System Product"))
        .Text(L"Vendor", vendor)
        .Text(L"Name", name)
        .Text(L"Version", version)
        .Text(L"IdentifyingNumber", ReadDmiField(root_, "product_serial"))
        .Text(L"UUID", UpperUuid(ReadDmiField(root_, "product_uuid")));
    return {instance.Take()};
  }

 private:
  std::filesystem::path root_;
};

class EnclosureSource final : public InstanceSource {
 public:
  explicit EnclosureSource(std::filesystem::path root) : root_(std::move(root)) {}

  std::vector<Instance> Instances() const override {
    const std::optional<std::string> vendor = ReadDmiField(root_, "chassis_vendor");
    const std::optional<std::string> version = ReadDmiField(root_, "chassis_version");
    const std::optional<std::string> type = ReadDmiField(root_, "chassis_type");
    if (!vendor && !version && !type) return {};
    // ChassisTypes, the number SMBIOS gives the case ("3" a desktop, "10" a
    // notebook), is an array: NULL as this build reads arrays.
    InstanceBuilder instance(L"Win32_SystemEnclosure");
    instance.Text(L"Name", std::string("System Enclosure"))
        .Text(L"Caption", std::string("System Enclosure"))
        .Text(L"Description", std::string("System Enclosure"))
        .Text(L"Tag", std::string("System Enclosure 0"))
        .Text(L"Manufacturer", vendor)
        .Text(L"Version", version)
        .Text(L"SerialNumber", ReadDmiField(root_, "chassis_serial"))
        .Text(L"SMBIOSAssetTag", ReadDmiField(root_, "chassis_asset_tag"));
    return {instance.Take()};
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

std::unique_ptr<InstanceSource> MakeComputerSystemProductSource(std::filesystem::path root) {
  return std::make_unique<ProductSource>(std::move(root));
}

std::unique_ptr<InstanceSource> MakeSystemEnclosureSource(std::filesystem::path root) {
  return std::make_unique<EnclosureSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
