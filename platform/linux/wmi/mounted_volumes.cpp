/*
 * Turns the kernel's mount table below a root into the volumes that Win32_LogicalDisk and
 * Win32_Volume list. It keeps only mounts whose file system type has a drive type, drops mount
 * points mounted again and repeated mounts of one device, and then uses sysfs and
 * /dev/disk/by-label to mark removable disks and find labels. VolumeSpaces caches statvfs answers
 * per path for 60 seconds under one mutex, and maps each mount point's shown text back to its
 * path. Remember must run before OfInstance for a path that is no valid UTF-8 to be found.
 */
#include "platform/linux/wmi/mounted_volumes.h"

#include <algorithm>
#include <system_error>

#include "base/utf.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// The block device name behind a mount's device ("sda1" for "/dev/sda1",
// "dm-0" for "/dev/mapper/root", which udev makes a link to "../dm-0").
std::optional<std::string> BlockDeviceName(const fs::path& root, const std::string& device) {
  // Only paths under /dev name block devices. Network shares and other sources get neither a
  // removable check nor a label.
  if (device.rfind("/dev/", 0) != 0) return std::nullopt;
  // A link, such as the ones under /dev/mapper, yields its target's name; a plain device node
  // keeps its own file name.
  if (std::optional<std::string> target = LinkTargetName(UnderRoot(root, device))) return target;
  return fs::path(device).filename().string();
}

// Whether the disk holding the block device (the device itself, or the disk
// whose partition it is) is marked removable.
bool IsOnRemovableDisk(const fs::path& root, const std::string& name) {
  const fs::path block = UnderRoot(root, "/sys/block");
  std::error_code error;
  // A whole disk has its own folder in /sys/block, while a partition appears only inside its
  // disk's folder, holding a "partition" file, so every disk is searched. A removable file that is
  // missing or unreadable counts as not removable.
  if (fs::exists(block / name, error)) return ReadValue(block / name / "removable") == "1";
  for (const std::string& disk : ListNames(block)) {
    if (fs::exists(block / disk / name / "partition", error)) return ReadValue(block / disk / "removable") == "1";
  }
  return false;
}

// The label that udev gives the block device in /dev/disk/by-label.
std::optional<std::string> Label(const fs::path& root, const std::string& name) {
  const fs::path labels = UnderRoot(root, "/dev/disk/by-label");
  for (const std::string& label : ListNames(labels)) {
    // Matched by the link's target name, the same form of name that BlockDeviceName gives. When
    // several labels point at one device, the first one listed wins.
    if (LinkTargetName(labels / label) == name) return DecodeUdevLabel(label);
  }
  return std::nullopt;
}

}  // namespace

// Matches are exact and case-sensitive. A type listed in none of the tables gives nullopt, and
// ReadMountedVolumes then skips its mounts.
std::optional<DriveType> DriveTypeOf(std::string_view fileSystem) {
  static constexpr std::string_view kLocal[] = {"ext2",     "ext3", "ext4",    "xfs",      "btrfs", "vfat", "msdos",
                                                "exfat",    "ntfs", "ntfs3",   "fuseblk",  "f2fs",  "zfs",  "jfs",
                                                "reiserfs", "hfs",  "hfsplus", "bcachefs", "nilfs2"};
  static constexpr std::string_view kNetwork[] = {"nfs", "nfs4",     "cifs",       "smb3", "smbfs",
                                                  "9p",  "virtiofs", "fuse.sshfs", "ceph", "glusterfs"};
  static constexpr std::string_view kOptical[] = {"iso9660", "udf"};
  const auto in = [&](const auto& list) {
    return std::find(std::begin(list), std::end(list), fileSystem) != std::end(list);
  };
  if (in(kLocal)) return DriveType::Local;
  if (in(kNetwork)) return DriveType::Network;
  if (in(kOptical)) return DriveType::Optical;
  return std::nullopt;
}

std::optional<VolumeSpace> VolumeSpaces::Of(const fs::path& mountPoint) const {
  constexpr std::int64_t kKeptSeconds = 60;
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::int64_t now = calls_->Now();
  const auto found = known_.find(mountPoint);
  // A cached answer is used only when it was taken less than 60 seconds ago. An `asked` later than
  // now, as after the clock is set back, counts as stale. A failed statvfs (nullopt) is cached
  // like any other answer.
  if (found != known_.end() && now >= found->second.asked && now - found->second.asked < kKeptSeconds) {
    return found->second.space;
  }
  // operator[] creates the entry on the first ask for a path.
  Known& known = known_[mountPoint];
  known.asked = now;
  known.space = calls_->StatVfs(mountPoint);
  return known.space;
}

void VolumeSpaces::Remember(const fs::path& root, const std::string& mountPoint) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Keyed by the converted text, so two mount points whose texts convert alike keep the path of
  // the one remembered last.
  pathOfText_[text::FromUtf8(mountPoint)] = UnderRoot(root, mountPoint);
}

std::optional<VolumeSpace> VolumeSpaces::OfInstance(const fs::path& root, const Instance& instance,
                                                    const std::wstring& mountPointProperty) const {
  const auto mountPoint = instance.find(mountPointProperty);
  // Only a string property can name a mount point; any other property type gives nullopt.
  if (mountPoint == instance.end() || mountPoint->second.type != WmiValue::Type::String) return std::nullopt;
  fs::path path;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto remembered = pathOfText_.find(mountPoint->second.text);
    // A text that was never remembered is converted back to UTF-8 and placed below the root.
    path = remembered != pathOfText_.end() ? remembered->second : UnderRoot(root, text::ToUtf8(mountPoint->second.text));
  }
  // The lock is released before Of is called, because Of locks the same std::mutex, and locking it
  // again from the same thread would deadlock.
  return Of(path);
}

std::vector<MountedVolume> ReadMountedVolumes(const fs::path& root, const VolumeSpaces* spaces) {
  const std::optional<std::string> text = ReadFileText(UnderRoot(root, "/proc/self/mounts"));
  std::vector<MountEntry> mounts;
  // An unreadable mount table yields no volumes.
  for (MountEntry& mount : ParseMounts(text.value_or(""))) {
    if (!DriveTypeOf(mount.type)) continue;
    // A mount point mounted again drops its earlier entry, so only the last mount there remains,
    // at the later position. Example: /mnt mounted from sda1 and then from sdb1 leaves only sdb1's
    // entry.
    std::erase_if(mounts, [&](const MountEntry& earlier) { return earlier.mountPoint == mount.mountPoint; });
    mounts.push_back(std::move(mount));
  }
  // Second pass: for each entry kept so far, every later entry of the same device is removed, so a
  // device's first surviving mount is the volume it stays as.
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    const std::string& device = mounts[i].device;
    mounts.erase(std::remove_if(mounts.begin() + static_cast<std::ptrdiff_t>(i) + 1, mounts.end(),
                                [&](const MountEntry& later) { return later.device == device; }),
                 mounts.end());
  }
  std::vector<MountedVolume> volumes;
  for (MountEntry& mount : mounts) {
    MountedVolume volume;
    // Every entry left here passed DriveTypeOf in the first loop, so the optional holds a value.
    volume.driveType = *DriveTypeOf(mount.type);
    if (volume.driveType == DriveType::Local || volume.driveType == DriveType::Optical) {
      if (const std::optional<std::string> name = BlockDeviceName(root, mount.device)) {
        // Only a Local drive turns Removable; an optical one stays Optical even on a removable
        // disk.
        if (volume.driveType == DriveType::Local && IsOnRemovableDisk(root, *name)) {
          volume.driveType = DriveType::Removable;
        }
        volume.label = Label(root, *name);
      }
    }
    if (spaces != nullptr) volume.space = spaces->Of(UnderRoot(root, mount.mountPoint));
    volume.device = std::move(mount.device);
    volume.mountPoint = std::move(mount.mountPoint);
    volume.fileSystem = std::move(mount.type);
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

}  // namespace platform::linux_backend::wmi
