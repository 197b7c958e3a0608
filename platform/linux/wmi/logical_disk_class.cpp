// Win32_LogicalDisk on Linux: one instance per mounted file system of a disk,
// optical medium or network share, named by its mount point, not a letter.
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/mounted_volumes.h"

namespace platform::linux_backend::wmi {

namespace {

// The descriptions Windows gives its drive types.
const wchar_t* Description(DriveType type) {
  // Local breaks out to the shared return below; a value outside the enum also ends there and is
  // described as a fixed disk.
  switch (type) {
    case DriveType::Removable:
      return L"Removable Disk";
    case DriveType::Network:
      return L"Network Connection";
    case DriveType::Optical:
      return L"CD-ROM Disc";
    case DriveType::Local:
      break;
  }
  return L"Local Fixed Disk";
}

// The source of Win32_LogicalDisk. A full read asks each volume's space while it reads the mounts.
// A cheap read leaves Size and FreeSpace NULL, so AddCostlyProperties can fill them in one
// instance at a time.
class LogicalDiskSource final : public InstanceSource {
 public:
  LogicalDiskSource(std::filesystem::path root, std::shared_ptr<const VolumeSpaces> spaces);
  std::vector<Instance> Instances() const override;
  // The size and the free space, which a file system may be slow to give or,
  // over a network whose server is gone, never give.
  std::vector<std::wstring> CostlyProperties() const override;
  std::vector<Instance> CheapInstances() const override;
  void AddCostlyProperties(Instance& instance) const override;

 private:
  // withSpace decides whether ReadMountedVolumes is handed spaces_ and so asks statvfs for every
  // mount.
  std::vector<Instance> Read(bool withSpace) const;

  std::filesystem::path root_;
  std::shared_ptr<const VolumeSpaces> spaces_;
};

}  // namespace

LogicalDiskSource::LogicalDiskSource(std::filesystem::path root, std::shared_ptr<const VolumeSpaces> spaces)
    : root_(std::move(root)), spaces_(std::move(spaces)) {}

std::vector<std::wstring> LogicalDiskSource::CostlyProperties() const { return {L"Size", L"FreeSpace"}; }

std::vector<Instance> LogicalDiskSource::Instances() const { return Read(true); }

std::vector<Instance> LogicalDiskSource::CheapInstances() const { return Read(false); }

// Looks up the space through the instance's DeviceID, the mount point text that Read stored and
// remembered. When no space is found, the instance is left untouched. Otherwise the instance is
// moved into a builder and back out, so the added figures pass the same type and range checks as
// in Read.
void LogicalDiskSource::AddCostlyProperties(Instance& instance) const {
  const std::optional<VolumeSpace> space = spaces_->OfInstance(root_, instance, L"DeviceID");
  if (!space) return;
  InstanceBuilder builder(L"Win32_LogicalDisk", std::move(instance));
  builder.Number(L"Size", space->sizeBytes).Number(L"FreeSpace", space->availableBytes);
  instance = builder.Take();
}

std::vector<Instance> LogicalDiskSource::Read(bool withSpace) const {
  std::vector<Instance> instances;
  for (const MountedVolume& volume : ReadMountedVolumes(root_, withSpace ? spaces_.get() : nullptr)) {
    // Remember runs on cheap reads as well as full ones, so a later AddCostlyProperties maps the
    // shown text back to the mount's own path, even when that path is no valid UTF-8.
    spaces_->Remember(root_, volume.mountPoint);
    const bool network = volume.driveType == DriveType::Network;
    InstanceBuilder instance(L"Win32_LogicalDisk");
    // DriveType is the enum's Windows number (2, 3, 4 or 5). ProviderName holds the device text,
    // such as "server:/export", only for network drives; other drives leave it NULL.
    instance.Text(L"DeviceID", volume.mountPoint)
        .Text(L"Name", volume.mountPoint)
        .Text(L"Caption", volume.mountPoint)
        .Wide(L"Description", std::wstring(Description(volume.driveType)))
        .Text(L"FileSystem", volume.fileSystem)
        .Number(L"Size", volume.space ? std::optional<std::uint64_t>(volume.space->sizeBytes) : std::nullopt)
        .Number(L"FreeSpace", volume.space ? std::optional<std::uint64_t>(volume.space->availableBytes) : std::nullopt)
        .Number(L"DriveType", static_cast<std::uint32_t>(volume.driveType))
        .Text(L"VolumeName", volume.label)
        .Text(L"ProviderName", network ? std::optional<std::string>(volume.device) : std::nullopt);
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakeLogicalDiskSource(std::filesystem::path root,
                                                      std::shared_ptr<const VolumeSpaces> spaces) {
  return std::make_unique<LogicalDiskSource>(std::move(root), std::move(spaces));
}

}  // namespace platform::linux_backend::wmi
