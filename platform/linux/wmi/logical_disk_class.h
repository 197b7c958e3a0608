// Win32_LogicalDisk on Linux: one instance per mounted file system of a disk,
// optical medium or network share, named by its mount point, not a letter.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/linux/wmi/mounted_volumes.h"
#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

class LogicalDiskClass final : public WmiClass {
 public:
  LogicalDiskClass(std::filesystem::path root, std::shared_ptr<const VolumeSpaces> spaces);
  std::wstring Name() const override { return L"Win32_LogicalDisk"; }
  std::vector<PropertySpec> Properties() const override;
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

}  // namespace platform::linux_backend::wmi
