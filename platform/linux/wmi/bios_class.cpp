// Win32_BIOS on Linux: the firmware's maker, version and date from
// /sys/class/dmi/id; a machine without firmware tables has no instance.
#include <memory>
#include <utility>

#include "platform/linux/wmi/cim_datetime.h"
#include "platform/linux/wmi/dmi_id.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/proc_parsers.h"

namespace platform::linux_backend::wmi {

namespace {

struct Release {
  std::optional<std::uint64_t> major;
  std::optional<std::uint64_t> minor;
};

// "major.minor" as the kernel writes the release bytes of the firmware
// tables ("1.73").
Release ParseRelease(const std::optional<std::string>& text) {
  if (!text) return {};
  const std::size_t dot = text->find('.');
  if (dot == std::string::npos) return {};
  const std::string_view all(*text);
  return {ParseNumber(all.substr(0, dot)), ParseNumber(all.substr(dot + 1))};
}

class BiosSource final : public InstanceSource {
 public:
  explicit BiosSource(std::filesystem::path root);
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace

BiosSource::BiosSource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<Instance> BiosSource::Instances() const {
  const std::optional<std::string> vendor = ReadDmiField(root_, "bios_vendor");
  const std::optional<std::string> version = ReadDmiField(root_, "bios_version");
  const std::optional<std::string> date = ReadDmiField(root_, "bios_date");
  if (!vendor && !version && !date) return {};
  const Release bios = ParseRelease(ReadDmiField(root_, "bios_release"));
  const Release controller = ParseRelease(ReadDmiField(root_, "ec_firmware_release"));
  const std::optional<SmbiosVersion> smbios = ReadSmbiosVersion(root_);
  InstanceBuilder instance(L"Win32_BIOS");
  // Windows names the firmware by its version string, in Name, Caption,
  // Description and the software element's identity; it is the one BIOS,
  // running (state 3), for no particular operating system (0). It takes the
  // serial number from the system's entry of the tables, which the kernel
  // calls product_serial.
  instance.Text(L"Manufacturer", vendor)
      .Text(L"Name", version)
      .Text(L"Caption", version)
      .Text(L"Description", version)
      .Text(L"SoftwareElementID", version)
      .Number(L"SoftwareElementState", 3)
      .Number(L"TargetOperatingSystem", 0)
      .Flag(L"PrimaryBIOS", true)
      .Flag(L"SMBIOSPresent", true)
      .Number(L"SMBIOSMajorVersion", smbios ? std::optional<std::uint64_t>(smbios->major) : std::nullopt)
      .Number(L"SMBIOSMinorVersion", smbios ? std::optional<std::uint64_t>(smbios->minor) : std::nullopt)
      .Text(L"SMBIOSBIOSVersion", version)
      .Text(L"ReleaseDate", date ? ParseDmiDate(*date) : std::nullopt)
      .Text(L"SerialNumber", ReadDmiField(root_, "product_serial"))
      .Number(L"SystemBiosMajorVersion", bios.major)
      .Number(L"SystemBiosMinorVersion", bios.minor)
      .Number(L"EmbeddedControllerMajorVersion", controller.major)
      .Number(L"EmbeddedControllerMinorVersion", controller.minor);
  return {instance.Take()};
}

std::unique_ptr<InstanceSource> MakeBiosSource(std::filesystem::path root) {
  return std::make_unique<BiosSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
