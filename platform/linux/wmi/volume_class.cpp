// Win32_Volume on Linux: the mounted file systems of disks and optical media
// with their devices; as on Windows, network shares are no volumes.
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/mounted_volumes.h"

namespace platform::linux_backend::wmi {

namespace {

class VolumeSource final : public InstanceSource {
 public:
  VolumeSource(std::filesystem::path root, std::shared_ptr<const VolumeSpaces> spaces);
  std::vector<Instance> Instances() const override;
  // The size and the free space, which a file system may be slow to give or,
  // over a network whose server is gone, never give.
  std::vector<std::wstring> CostlyProperties() const override;
  std::vector<Instance> CheapInstances() const override;
  void AddCostlyProperties(Instance& instance) const override;

 private:
  std::vector<Instance> Read(bool withSpace) const;

  std::filesystem::path root_;
  std::shared_ptr<const VolumeSpaces> spaces_;
};

}  // namespace

VolumeSource::VolumeSource(std::filesystem::path root, std::shared_ptr<const VolumeSpaces> spaces)
    : root_(std::move(root)), spaces_(std::move(spaces)) {}

std::vector<std::wstring> VolumeSource::CostlyProperties() const { return {L"Capacity", L"FreeSpace"}; }

std::vector<Instance> VolumeSource::Instances() const { return Read(true); }

std::vector<Instance> VolumeSource::CheapInstances() const { return Read(false); }

void VolumeSource::AddCostlyProperties(Instance& instance) const {
  const std::optional<VolumeSpace> space = spaces_->OfInstance(root_, instance, L"Name");
  if (!space) return;
  InstanceBuilder builder(L"Win32_Volume", std::move(instance));
  builder.Number(L"Capacity", space->sizeBytes).Number(L"FreeSpace", space->availableBytes);
  instance = builder.Take();
}

std::vector<Instance> VolumeSource::Read(bool withSpace) const {
  std::vector<Instance> instances;
  for (const MountedVolume& volume : ReadMountedVolumes(root_, withSpace ? spaces_.get() : nullptr)) {
    spaces_->Remember(root_, volume.mountPoint);
    if (volume.driveType == DriveType::Network) continue;
    InstanceBuilder instance(L"Win32_Volume");
    // DriveLetter stays NULL: Windows leaves it so for a volume without a
    // letter, and no Linux volume has one.
    instance.Text(L"Name", volume.mountPoint)
        .Text(L"Caption", volume.mountPoint)
        .Text(L"DeviceID", volume.device)
        .Text(L"Label", volume.label)
        .Text(L"FileSystem", volume.fileSystem)
        .Number(L"Capacity", volume.space ? std::optional<std::uint64_t>(volume.space->sizeBytes) : std::nullopt)
        .Number(L"FreeSpace", volume.space ? std::optional<std::uint64_t>(volume.space->availableBytes) : std::nullopt)
        .Number(L"DriveType", static_cast<std::uint32_t>(volume.driveType));
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakeVolumeSource(std::filesystem::path root,
                                                 std::shared_ptr<const VolumeSpaces> spaces) {
  return std::make_unique<VolumeSource>(std::move(root), std::move(spaces));
}

}  // namespace platform::linux_backend::wmi
