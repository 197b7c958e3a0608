/*
 * Builds the map from each Win32 class name to the source of its instances on Linux. Every source
 * reads below the same root, and those that need system calls share one SystemCalls object. The
 * one-argument form uses the real system calls and no registry. The LogicalDisk and Volume sources
 * share a single VolumeSpaces, so a mount's size and free space is asked of the system once per
 * cache period for both classes. Win32_Service is listed only when a registry is given.
 */
#include "platform/linux/wmi/linux_classes.h"

namespace platform::linux_backend::wmi {

InstanceSources MakeLinuxSources(const std::filesystem::path& root) {
  return MakeLinuxSources(root, std::make_shared<LinuxSystemCalls>());
}

InstanceSources MakeLinuxSources(const std::filesystem::path& root, std::shared_ptr<const SystemCalls> calls,
                                 Registry* registry) {
  InstanceSources sources;
  // Each class name is emplaced exactly once, so no source displaces another.
  sources.emplace(L"Win32_ComputerSystem", MakeComputerSystemSource(root, calls));
  sources.emplace(L"Win32_Processor", MakeProcessorSource(root, calls));
  sources.emplace(L"Win32_OperatingSystem", MakeOperatingSystemSource(root, calls));
  sources.emplace(L"Win32_PhysicalMemory", MakePhysicalMemorySource(root));
  sources.emplace(L"Win32_VideoController", MakeVideoControllerSource(root, calls));
  sources.emplace(L"Win32_DiskDrive", MakeDiskDriveSource(root));
  // One VolumeSpaces serves both classes. It holds the cached space figures and also the path
  // remembered for each mount point's text, which the LogicalDisk source's AddCostlyProperties
  // looks up later.
  const auto spaces = std::make_shared<const VolumeSpaces>(calls);
  sources.emplace(L"Win32_LogicalDisk", MakeLogicalDiskSource(root, spaces));
  sources.emplace(L"Win32_Volume", MakeVolumeSource(root, spaces));
  sources.emplace(L"Win32_BIOS", MakeBiosSource(root));
  sources.emplace(L"Win32_BaseBoard", MakeBaseBoardSource(root));
  sources.emplace(L"Win32_ComputerSystemProduct", MakeComputerSystemProductSource(root));
  sources.emplace(L"Win32_SystemEnclosure", MakeSystemEnclosureSource(root));
  sources.emplace(L"Win32_PageFileUsage", MakePageFileUsageSource(root));
  sources.emplace(L"Win32_TimeZone", MakeTimeZoneSource(root));
  sources.emplace(L"Win32_NetworkAdapter", MakeNetworkAdapterSource(root, calls));
  sources.emplace(L"Win32_NetworkAdapterConfiguration", MakeNetworkAdapterConfigurationSource(root, calls));
  sources.emplace(L"Win32_IP4RouteTable", MakeIp4RouteTableSource(root));
  sources.emplace(L"Win32_PnPEntity", MakePnpEntitySource(root));
  sources.emplace(L"Win32_SoundDevice", MakeSoundDeviceSource(root));
  sources.emplace(L"Win32_DesktopMonitor", MakeDesktopMonitorSource(root, calls));
  sources.emplace(L"Win32_Process", MakeProcessSource(root, calls));
  sources.emplace(L"Win32_DiskPartition", MakeDiskPartitionSource(root));
  sources.emplace(L"Win32_DiskDriveToDiskPartition", MakeDiskDriveToDiskPartitionSource(root, calls));
  sources.emplace(L"Win32_LogicalDiskToPartition", MakeLogicalDiskToPartitionSource(root, calls));
  sources.emplace(L"Win32_Printer", MakePrinterSource(root, calls));
  // Without a registry there is no prefix to list services from, so the class is absent from the
  // map rather than present with no instances.
  if (registry != nullptr) sources.emplace(L"Win32_Service", MakeServiceSource(*registry));
  return sources;
}

}  // namespace platform::linux_backend::wmi
