// Where the Win32 classes come from on Linux: a source of instances for
// each class Linux has the facts of. Each class's shape is Windows' own
// (win32_schema.h); a source gives the values and leaves NULL what Linux
// does not know.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/linux/wmi/mounted_volumes.h"
#include "platform/registry.h"
#include "platform/linux/wmi/system_calls.h"
#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

// The sources reading the machine whose files lie below the root ("/" for
// the machine the program runs on) with the real system calls.
InstanceSources MakeLinuxSources(const std::filesystem::path& root);

// The same with other system calls, for tests that fake uname and statvfs,
// and the registry of the Wine prefix whose services Win32_Service lists
// (none without it).
InstanceSources MakeLinuxSources(const std::filesystem::path& root, std::shared_ptr<const SystemCalls> calls,
                                 Registry* registry = nullptr);

// The firmware's maker, version and date from /sys/class/dmi/id; a machine
// without firmware tables has no instance.
std::unique_ptr<InstanceSource> MakeBiosSource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeBaseBoardSource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeComputerSystemProductSource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeSystemEnclosureSource(std::filesystem::path root);
// The swap areas of /proc/swaps.
std::unique_ptr<InstanceSource> MakePageFileUsageSource(std::filesystem::path root);
// The interfaces of /sys/class/net but the loopback, in the order of their
// indexes, and the routes of /proc/net/route.
std::unique_ptr<InstanceSource> MakeNetworkAdapterSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakeNetworkAdapterConfigurationSource(std::filesystem::path root,
                                                                      std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakeIp4RouteTableSource(std::filesystem::path root);
// The partitions of the disks Win32_DiskDrive lists.
std::unique_ptr<InstanceSource> MakeDiskPartitionSource(std::filesystem::path root);
// Which partition holds which mounted file system.
std::unique_ptr<InstanceSource> MakeLogicalDiskToPartitionSource(std::filesystem::path root,
                                                                 std::shared_ptr<const SystemCalls> calls);
// Which disk holds which of those partitions.
std::unique_ptr<InstanceSource> MakeDiskDriveToDiskPartitionSource(std::filesystem::path root,
                                                                   std::shared_ptr<const SystemCalls> calls);
// The print queues CUPS lists in its printcap.
std::unique_ptr<InstanceSource> MakePrinterSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls);
// The Windows services of the Wine prefix's registry.
std::unique_ptr<InstanceSource> MakeServiceSource(Registry& registry);
// The processes of /proc.
std::unique_ptr<InstanceSource> MakeProcessSource(std::filesystem::path root,
                                                  std::shared_ptr<const SystemCalls> calls);
// The monitors the DRM connectors see connected.
std::unique_ptr<InstanceSource> MakeDesktopMonitorSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls);
// The PCI and USB devices, and of them those of the audio classes.
std::unique_ptr<InstanceSource> MakePnpEntitySource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeSoundDeviceSource(std::filesystem::path root);
// The rule of /etc/localtime; no instance when it has none Windows can state.
std::unique_ptr<InstanceSource> MakeTimeZoneSource(std::filesystem::path root);
// Always one instance, as on Windows.
std::unique_ptr<InstanceSource> MakeComputerSystemSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakeDiskDriveSource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeLogicalDiskSource(std::filesystem::path root,
                                                      std::shared_ptr<const VolumeSpaces> spaces);
// Always one instance, as on Windows.
std::unique_ptr<InstanceSource> MakeOperatingSystemSource(std::filesystem::path root,
                                                          std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakePhysicalMemorySource(std::filesystem::path root);
std::unique_ptr<InstanceSource> MakeProcessorSource(std::filesystem::path root,
                                                    std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakeVideoControllerSource(std::filesystem::path root,
                                                          std::shared_ptr<const SystemCalls> calls);
std::unique_ptr<InstanceSource> MakeVolumeSource(std::filesystem::path root,
                                                 std::shared_ptr<const VolumeSpaces> spaces);

}  // namespace platform::linux_backend::wmi
