// Win32_DiskPartition on Linux: the partitions of each disk Windows would
// count, from sysfs, with their kind from udev's record of the partition
// table (readable by every user) in Windows's words.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/linux/wmi/disk_drive_class.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/mounted_volumes.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/udev_db.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// Kept in lower case because each type read from udev is lowered before it is compared with these.
constexpr char kEfiSystem[] = "c12a7328-f81f-11d2-ba4b-00a0c93ec93b";
constexpr char kBasicData[] = "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7";
constexpr char kMicrosoftReserved[] = "e3c9e316-0b5c-4db8-817d-f92df00215ae";

struct Partition {
  std::string name;  // "sda1"
  std::uint64_t number = 0;
  std::uint64_t startSectors = 0;  // of 512 bytes, as sysfs counts
  std::uint64_t sizeSectors = 0;
  std::optional<std::string> scheme;  // "gpt" or "dos"
  std::optional<std::string> type;    // a GUID, or "0x7"
  std::optional<std::uint64_t> flags;
};

// Lowers ASCII letters only and passes every other byte through, so GUIDs compare equal whatever
// case udev wrote.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

// The partitions of one disk in their table's order. Windows lists neither
// the Microsoft reserved partition nor an extended partition's container,
// only the logical drives inside it.
std::vector<Partition> ReadPartitions(const fs::path& root, const fs::path& disk) {
  std::vector<Partition> partitions;
  // Only entries with readable partition, start and size files count; other names in the disk's
  // sysfs directory, such as queue, are skipped.
  for (const std::string& name : ListNames(disk)) {
    const fs::path dir = disk / name;
    const std::optional<std::uint64_t> number = ReadNumber(dir / "partition");
    const std::optional<std::uint64_t> start = ReadNumber(dir / "start");
    const std::optional<std::uint64_t> size = ReadNumber(dir / "size");
    // Start and size must not exceed UINT64_MAX / 512, so later conversions to bytes by
    // multiplying by 512 cannot wrap.
    if (!number || !start || !size || *start > UINT64_MAX / 512 || *size > UINT64_MAX / 512) continue;
    Partition partition{name, *number, *start, *size, std::nullopt, std::nullopt, std::nullopt};
    // The dev file holds the major:minor pair, and the udev record is looked up by "b" plus that
    // pair; without it scheme, type and flags stay nullopt.
    if (const std::optional<std::string> device = ReadValue(dir / "dev")) {
      const UdevProperties record = ReadUdevRecord(root, "b" + *device);
      partition.scheme = UdevValue(record, "ID_PART_ENTRY_SCHEME");
      if (const std::optional<std::string> type = UdevValue(record, "ID_PART_ENTRY_TYPE")) partition.type = Lower(*type);
      if (const std::optional<std::string> flags = UdevValue(record, "ID_PART_ENTRY_FLAGS")) {
        partition.flags = ParseNumber(*flags);
      }
    }
    // Only a dos table's listed types count as containers; a gpt or unknown scheme never does.
    const bool container = partition.scheme == "dos" && (partition.type == "0x5" || partition.type == "0xf" ||
                                                         partition.type == "0x85");
    if (container || partition.type == kMicrosoftReserved) continue;
    partitions.push_back(std::move(partition));
  }
  // Sorting by number makes list positions follow the table: with sda2 skipped as reserved, sda1
  // and sda3 take positions 0 and 1, the Partition # values every source here uses.
  std::sort(partitions.begin(), partitions.end(),
            [](const Partition& a, const Partition& b) { return a.number < b.number; });
  return partitions;
}

// Windows's words for the kinds it knows; NULL for the others it names by
// a number of the table this build does not hold.
std::optional<std::string> TypeName(const Partition& partition) {
  // A GPT type other than the two known GUIDs gives "GPT: Unknown"; a dos type other than 0x7, or
  // no scheme, gives nullopt.
  if (partition.scheme == "gpt") {
    if (partition.type == kEfiSystem) return "GPT: System";
    if (partition.type == kBasicData) return "GPT: Basic Data";
    return "GPT: Unknown";
  }
  if (partition.scheme == "dos" && partition.type == "0x7") return "Installable File System";
  return std::nullopt;
}

// The path of an instance of a class keyed by DeviceID, as a reference
// names it: the server, the namespace, and the key quoted with its
// backslashes and quotes escaped.
std::string ReferenceTo(const std::string& server, const std::string& className, const std::string& deviceId) {
  // Each backslash and quote gets a backslash before it, so \\.\PHYSICALDRIVE0 becomes
  // \\\\.\\PHYSICALDRIVE0 inside DeviceID="...".
  std::string quoted;
  for (const char c : deviceId) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "\\\\" + server + "\\root\\cimv2:" + className + ".DeviceID=\"" + quoted + "\"";
}

// Disk 0, list position 2 gives "Disk #0, Partition #2"; both numbers are positions, not kernel
// numbers.
std::string PartitionId(std::size_t disk, std::size_t index) {
  return "Disk #" + std::to_string(disk) + ", Partition #" + std::to_string(index);
}

// Which disk holds which partition, by Windows's ids of both.
class DiskToPartitionSource final : public InstanceSource {
 public:
  DiskToPartitionSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    // The host name leads every reference; "." stands for the local machine when it is unknown.
    const std::string server = HostName(calls_->Uname()).value_or(".");
    const fs::path block = UnderRoot(root_, "/sys/block");
    std::vector<Instance> instances;
    // A disk's position in WindowsDisks is both its PHYSICALDRIVE number and its Disk # number,
    // and only the partition count is needed, since PartitionId rebuilds the same ids
    // DiskPartitionSource produces.
    const std::vector<std::string> disks = WindowsDisks(root_);
    for (std::size_t disk = 0; disk < disks.size(); ++disk) {
      const std::size_t count = ReadPartitions(root_, block / disks[disk]).size();
      for (std::size_t index = 0; index < count; ++index) {
        InstanceBuilder instance(L"Win32_DiskDriveToDiskPartition");
        const std::string drive = "\\\\.\\PHYSICALDRIVE" + std::to_string(disk);
        instance.Text(L"Antecedent", ReferenceTo(server, "Win32_DiskDrive", drive))
            .Text(L"Dependent", ReferenceTo(server, "Win32_DiskPartition", PartitionId(disk, index)));
        instances.push_back(instance.Take());
      }
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

// Which partition holds which mounted file system: a volume whose device is
// a partition of a disk Windows counts, by the partition's name in /dev.
// File systems on device-mapper or software RAID devices hold no partition
// Windows would see, and are left out.
class LogicalDiskToPartitionSource final : public InstanceSource {
 public:
  LogicalDiskToPartitionSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    const std::string server = HostName(calls_->Uname()).value_or(".");
    const fs::path block = UnderRoot(root_, "/sys/block");
    struct Place {
      std::size_t disk;
      std::size_t index;
      Partition partition;
    };
    // Keyed by the sysfs name ("sda1"), which is also its name under /dev; emplace keeps the first
    // entry should a name repeat.
    std::map<std::string, Place> places;
    const std::vector<std::string> disks = WindowsDisks(root_);
    for (std::size_t disk = 0; disk < disks.size(); ++disk) {
      const std::vector<Partition> partitions = ReadPartitions(root_, block / disks[disk]);
      for (std::size_t index = 0; index < partitions.size(); ++index) {
        places.emplace(partitions[index].name, Place{disk, index, partitions[index]});
      }
    }
    std::vector<Instance> instances;
    for (const MountedVolume& volume : ReadMountedVolumes(root_, nullptr)) {
      // substr(5) strips "/dev/", so /dev/sda1 looks up "sda1" while /dev/mapper/root looks up
      // "mapper/root" and finds nothing.
      if (volume.device.rfind("/dev/", 0) != 0) continue;
      const auto place = places.find(volume.device.substr(5));
      if (place == places.end()) continue;
      const Partition& partition = place->second.partition;
      // Addresses are bytes, the end inclusive, and the logical disk is named by its mount point:
      // a start of 2048 sectors and a size of 1048576 give 1048576 and 537919487.
      const std::uint64_t start = partition.startSectors * 512;
      InstanceBuilder instance(L"Win32_LogicalDiskToPartition");
      instance.Text(L"Antecedent", ReferenceTo(server, "Win32_DiskPartition",
                                               PartitionId(place->second.disk, place->second.index)))
          .Text(L"Dependent", ReferenceTo(server, "Win32_LogicalDisk", volume.mountPoint))
          .Number(L"StartingAddress", start)
          .Number(L"EndingAddress", start + partition.sizeSectors * 512 - 1);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

// One Win32_DiskPartition per listed partition of each disk, its DeviceID, Name and Caption all
// the same "Disk #d, Partition #i".
class DiskPartitionSource final : public InstanceSource {
 public:
  explicit DiskPartitionSource(fs::path root) : root_(std::move(root)) {}

  std::vector<Instance> Instances() const override {
    const fs::path block = UnderRoot(root_, "/sys/block");
    std::vector<Instance> instances;
    const std::vector<std::string> disks = WindowsDisks(root_);
    for (std::size_t disk = 0; disk < disks.size(); ++disk) {
      const std::optional<std::uint64_t> logical = ReadNumber(block / disks[disk] / "queue" / "logical_block_size");
      // The disk's logical block size is used only between 512 and 65536, else 512. Sizes stay in
      // 512-byte sectors, so with 4096-byte blocks 1048576 sectors give 536870912 bytes and 131072
      // blocks.
      const std::uint64_t blockSize = logical && *logical >= 512 && *logical <= 65536 ? *logical : 512;
      const std::vector<Partition> partitions = ReadPartitions(root_, block / disks[disk]);
      for (std::size_t index = 0; index < partitions.size(); ++index) {
        const Partition& partition = partitions[index];
        const std::string id = PartitionId(disk, index);
        const std::uint64_t bytes = partition.sizeSectors * 512;
        const std::optional<std::string> type = TypeName(partition);
        std::optional<bool> boot;
        std::optional<bool> primary;
        // GPT partitions are all primary and only the EFI system partition is bootable; on a dos
        // table numbers 1 to 4 are primary and bootable means flags read exactly 0x80. With no
        // known scheme both stay nullopt.
        if (partition.scheme == "gpt") {
          boot = partition.type == kEfiSystem;
          primary = true;
        } else if (partition.scheme == "dos") {
          boot = partition.flags == 0x80;
          primary = partition.number <= 4;
        }
        InstanceBuilder instance(L"Win32_DiskPartition");
        instance.Text(L"DeviceID", id)
            .Text(L"Name", id)
            .Text(L"Caption", id)
            .Number(L"DiskIndex", disk)
            .Number(L"Index", index)
            .Number(L"Size", bytes)
            .Number(L"StartingOffset", partition.startSectors * 512)
            .Number(L"BlockSize", blockSize)
            .Number(L"NumberOfBlocks", bytes / blockSize)
            .Text(L"Type", type)
            .Text(L"Description", type)
            .Flag(L"Bootable", boot)
            .Flag(L"BootPartition", boot)
            .Flag(L"PrimaryPartition", primary);
        instances.push_back(instance.Take());
      }
    }
    return instances;
  }

 private:
  fs::path root_;
};

}  // namespace

std::unique_ptr<InstanceSource> MakeDiskPartitionSource(std::filesystem::path root) {
  return std::make_unique<DiskPartitionSource>(std::move(root));
}

std::unique_ptr<InstanceSource> MakeLogicalDiskToPartitionSource(std::filesystem::path root,
                                                                 std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<LogicalDiskToPartitionSource>(std::move(root), std::move(calls));
}

std::unique_ptr<InstanceSource> MakeDiskDriveToDiskPartitionSource(std::filesystem::path root,
                                                                   std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<DiskToPartitionSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
