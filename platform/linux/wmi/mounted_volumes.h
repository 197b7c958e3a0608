// The mounted file systems of disks, optical media and network shares that
// Win32_LogicalDisk and Win32_Volume list, with their space and label.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/system_calls.h"
#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

// Windows's DriveType numbers.
enum class DriveType : std::uint32_t { Removable = 2, Local = 3, Network = 4, Optical = 5 };

// The drive type of a file system type: Local for the file systems of
// disks, Network for shares (NFS, SMB, sshfs, 9p and virtiofs, through
// which virtual machines share the host's folders), Optical for those of
// optical media; nullopt for everything else (proc, sysfs, tmpfs, overlay,
// squashfs and the like), which holds no user's files on a drive.
std::optional<DriveType> DriveTypeOf(std::string_view fileSystem);

struct MountedVolume {
  std::string device;      // "/dev/sda1", "server:/export"
  std::string mountPoint;  // "/home"
  std::string fileSystem;  // as Linux names it: "ext4", "vfat", "nfs4"
  DriveType driveType = DriveType::Local;
  std::optional<VolumeSpace> space;
  std::optional<std::string> label;
};

// The size and free space of file systems, each asked of the system once a
// minute at most: a collection asks for a volume's size and its free space
// in questions of their own, of two classes, and a slow file system would
// cost its time on each.
class VolumeSpaces {
 public:
  explicit VolumeSpaces(std::shared_ptr<const SystemCalls> calls) : calls_(std::move(calls)) {}
  std::optional<VolumeSpace> Of(const std::filesystem::path& mountPoint) const;
  // A mount point is bytes to the kernel, and an instance shows it as text,
  // which cannot hold a byte that is no UTF-8 ("/media/Fotos\xe4" of an old
  // Latin-1 system). The classes remember each volume's own path by the
  // text its instances show, so that its figures are asked of that path.
  void Remember(const std::filesystem::path& root, const std::string& mountPoint) const;
  // Of the mount point an instance names in the property, below the root.
  std::optional<VolumeSpace> OfInstance(const std::filesystem::path& root, const Instance& instance,
                                        const std::wstring& mountPointProperty) const;

 private:
  struct Known {
    std::int64_t asked = 0;
    std::optional<VolumeSpace> space;
  };
  std::shared_ptr<const SystemCalls> calls_;
  mutable std::mutex mutex_;
  mutable std::map<std::filesystem::path, Known> known_;
  mutable std::map<std::wstring, std::filesystem::path> pathOfText_;
};

// The file systems in the order of the mount table, each once: a mount
// point mounted again shows only the last mount, the one that is seen
// there, and a file system mounted at several places (btrfs subvolumes, bind
// mounts) is the volume of its first mount, as Windows has one volume per
// file system. A local file system on a disk that sysfs marks removable is
// Removable. The space is asked only when `spaces` are given.
std::vector<MountedVolume> ReadMountedVolumes(const std::filesystem::path& root, const VolumeSpaces* spaces);

}  // namespace platform::linux_backend::wmi
