/*
 * Lists the hardware disks of /sys/block as Win32_DiskDrive instances. WindowsDisks sorts the
 * block device names with KernelNameLess and keeps those with a nonzero size that IsDisk accepts.
 * Instances walks that list and numbers each disk \\.\PHYSICALDRIVEn by its position. For each
 * disk it takes the interface from the target of the sysfs link, the model, serial number and
 * firmware revision from the udev record before sysfs, and the size and layout from
 * WindowsDiskGeometry. Nothing is kept between calls; each call reads the files again.
 */
#include "platform/linux/wmi/disk_drive_class.h"

#include <algorithm>
#include <system_error>
#include <memory>
#include <utility>
#include <vector>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/udev_db.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// The SCSI peripheral type of an optical drive.
constexpr std::uint64_t kScsiTypeOptical = 5;

// True only when the prefix is followed by at least one digit and nothing else: "usb1" and "ata12"
// match, "usb" and "usb1-1" do not.
bool IsNumberedName(std::string_view component, std::string_view prefix) {
  if (component.size() <= prefix.size() || component.substr(0, prefix.size()) != prefix) return false;
  return component.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

bool IsDisk(const fs::path& dir, const std::string& name) {
  std::error_code error;
  // The error_code overload keeps a failed check from throwing; it counts as no device link.
  if (!fs::exists(dir / "device", error)) return false;
  // Optical drives are known by an "sr" name or by SCSI peripheral type 5.
  if (name.rfind("sr", 0) == 0 || ReadNumber(dir / "device" / "type") == kScsiTypeOptical) return false;
  if (name.rfind("mmcblk", 0) == 0 &&
      (name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos)) {
    return false;
  }
  // A missing "hidden" file reads as nullopt, which is not "1", so the disk is kept.
  return ReadValue(dir / "hidden") != "1";
}

// Counts the child entries that hold a "partition" file, such as sda1 and sda2 below sda.
std::uint32_t CountPartitions(const fs::path& dir) {
  std::uint32_t count = 0;
  std::error_code error;
  for (const std::string& name : ListNames(dir)) {
    if (fs::exists(dir / name / "partition", error)) ++count;
  }
  return count;
}

// udev's record of the disk: its ATA and NVMe helpers read the whole model
// name, firmware revision and serial number from the drive, where libata
// keeps only 16 and 4 characters of the first two in sysfs.
UdevProperties DiskRecord(const fs::path& root, const fs::path& dir) {
  // The "dev" file holds "major:minor" such as "8:0", which names the udev record "b8:0".
  const std::optional<std::string> number = ReadValue(dir / "dev");
  return number ? ReadUdevRecord(root, "b" + *number) : UdevProperties{};
}

std::optional<std::string> Model(const UdevProperties& record, const fs::path& dir) {
  if (std::optional<std::string> model = UdevText(record, "ID_MODEL")) return model;
  return ReadValue(dir / "device" / "model");
}

std::optional<std::string> SerialNumber(const UdevProperties& record, const fs::path& dir) {
  // Fallbacks are tried in order: udev's short serial, the serial files of sysfs, then page 0x80
  // of the vital product data.
  if (std::optional<std::string> serial = UdevValue(record, "ID_SERIAL_SHORT")) return serial;
  if (std::optional<std::string> serial = ReadValue(dir / "serial")) return serial;
  if (std::optional<std::string> serial = ReadValue(dir / "device" / "serial")) return serial;
  // The page is read up to 64 KiB.
  const std::optional<std::string> page = ReadFileText(dir / "device" / "vpd_pg80", 1u << 16);
  return page ? ParseVpdSerial(*page) : std::nullopt;
}

std::optional<std::string> FirmwareRevision(const UdevProperties& record, const fs::path& dir) {
  // udev's revision first, then the sysfs names "firmware_rev" and "rev".
  if (std::optional<std::string> revision = UdevValue(record, "ID_REVISION")) return revision;
  if (std::optional<std::string> revision = ReadValue(dir / "device" / "firmware_rev")) return revision;
  return ReadValue(dir / "device" / "rev");
}

}  // namespace

// Walks the path one component at a time from the left, and the first match decides; for example
// ".../0000:00:14.0/usb2/2-1/..." gives "USB" whatever lies below the port.
std::wstring DiskInterfaceType(std::string_view sysfsPath) {
  while (!sysfsPath.empty()) {
    const std::size_t slash = sysfsPath.find('/');
    const std::string_view component = sysfsPath.substr(0, slash);
    if (IsNumberedName(component, "usb")) return L"USB";
    if (IsNumberedName(component, "ata")) return L"IDE";
    if (IsNumberedName(component, "fw") || component == "firewire") return L"1394";
    if (slash == std::string_view::npos) break;
    sysfsPath.remove_prefix(slash + 1);
  }
  return L"SCSI";
}

// The geometry Windows reports of a disk: the one its disk driver makes up
// for any disk that is not a floppy, 255 tracks a cylinder and 63 sectors a
// track of its logical sector size, with as many whole cylinders as fit.
// The size is that of those cylinders, so a little less than the disk's.
DiskGeometry WindowsDiskGeometry(std::uint64_t bytes, std::uint32_t bytesPerSector) {
  DiskGeometry geometry;
  // A sector size of 0 is taken as 512, so the divisions below never divide by zero.
  geometry.bytesPerSector = bytesPerSector == 0 ? 512 : bytesPerSector;
  // Example: 1,000,204,886,016 bytes at 512 are 1,953,525,168 sectors; 16,065 sectors a cylinder
  // give 121,601 cylinders, hence 31,008,255 tracks, 1,953,520,065 sectors and a size of
  // 1,000,202,273,280 bytes.
  geometry.cylinders = bytes / geometry.bytesPerSector / (std::uint64_t{geometry.tracksPerCylinder} *
                                                            geometry.sectorsPerTrack);
  geometry.tracks = geometry.cylinders * geometry.tracksPerCylinder;
  geometry.sectors = geometry.tracks * geometry.sectorsPerTrack;
  geometry.size = geometry.sectors * geometry.bytesPerSector;
  return geometry;
}

namespace {

class DiskDriveSource final : public InstanceSource {
 public:
  explicit DiskDriveSource(std::filesystem::path root);
  // The disks of WindowsDisks, in its order.
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace

DiskDriveSource::DiskDriveSource(fs::path root) : root_(std::move(root)) {}

std::vector<std::string> WindowsDisks(const fs::path& root) {
  const fs::path block = UnderRoot(root, "/sys/block");
  std::vector<std::string> names = ListNames(block);
  // Sorting first makes the drive numbers follow KernelNameLess rather than the order the
  // directory lists.
  std::sort(names.begin(), names.end(), KernelNameLess);
  std::vector<std::string> disks;
  for (const std::string& name : names) {
    // sysfs counts every block device's size in 512-byte sectors, whatever
    // the device's own sector size.
    const std::optional<std::uint64_t> sectors = ReadNumber(block / name / "size");
    // The bound on the size keeps the product with 512 in Instances from overflowing.
    if (!sectors || *sectors == 0 || *sectors > UINT64_MAX / 512 || !IsDisk(block / name, name)) continue;
    disks.push_back(name);
  }
  return disks;
}

std::vector<Instance> DiskDriveSource::Instances() const {
  const fs::path block = UnderRoot(root_, "/sys/block");
  std::vector<Instance> instances;
  for (const std::string& name : WindowsDisks(root_)) {
    const fs::path dir = block / name;
    // WindowsDisks kept only disks whose size read nonzero and at most UINT64_MAX / 512, so the
    // product with 512 below fits.
    const std::optional<std::uint64_t> sectors = ReadNumber(dir / "size");
    // A link that cannot be read gives an empty path, which DiskInterfaceType reports as "SCSI".
    const std::wstring interfaceType = DiskInterfaceType(LinkTarget(dir).value_or(""));
    const bool removable = ReadValue(dir / "removable") == "1";
    // A removable disk is "Removable Media" even on USB; other USB disks are external.
    const wchar_t* mediaType = removable                 ? L"Removable Media"
                               : interfaceType == L"USB" ? L"External hard disk media"
                                                         : L"Fixed hard disk media";
    // The number comes from the count of instances already built, so drives are numbered from 0
    // with no gaps.
    const std::string deviceId = "\\\\.\\PHYSICALDRIVE" + std::to_string(instances.size());
    const UdevProperties record = DiskRecord(root_, dir);
    const std::optional<std::string> model = Model(record, dir);
    const std::optional<std::uint64_t> logicalBlock = ReadNumber(dir / "queue" / "logical_block_size");
    const DiskGeometry geometry = WindowsDiskGeometry(
        *sectors * 512, logicalBlock && *logicalBlock <= UINT32_MAX ? static_cast<std::uint32_t>(*logicalBlock) : 0);
    InstanceBuilder instance(L"Win32_DiskDrive");
    instance.Text(L"DeviceID", deviceId)
        .Text(L"Name", deviceId)
        .Number(L"Index", instances.size())
        .Text(L"Model", model)
        .Text(L"Caption", model)
        .Number(L"Size", geometry.size)
        .Number(L"BytesPerSector", geometry.bytesPerSector)
        .Wide(L"InterfaceType", interfaceType)
        .Wide(L"MediaType", std::wstring(mediaType))
        .Number(L"Partitions", CountPartitions(dir))
        .Text(L"SerialNumber", SerialNumber(record, dir))
        .Text(L"FirmwareRevision", FirmwareRevision(record, dir))
        .Number(L"SectorsPerTrack", geometry.sectorsPerTrack)
        .Number(L"TracksPerCylinder", geometry.tracksPerCylinder)
        .Number(L"TotalHeads", geometry.tracksPerCylinder)
        .Number(L"TotalCylinders", geometry.cylinders)
        .Number(L"TotalTracks", geometry.tracks)
        .Number(L"TotalSectors", geometry.sectors);
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakeDiskDriveSource(std::filesystem::path root) {
  return std::make_unique<DiskDriveSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
