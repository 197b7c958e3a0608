// Win32_DiskDrive on Linux: the whole disks of /sys/block that stand for
// hardware, numbered like Windows's physical drives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include <string_view>

#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

// The InterfaceType Windows would give a disk, from the sysfs path of the
// block device (the target of /sys/block/<name>): "USB" below a USB port,
// "IDE" below an ATA port (Windows says IDE for SATA disks too), "1394"
// below a FireWire port, and "SCSI" for everything else: SCSI and SAS, and
// NVMe and virtio disks, which Windows also lists as SCSI.
std::wstring DiskInterfaceType(std::string_view sysfsPath);

struct DiskGeometry {
  std::uint32_t bytesPerSector = 512;
  std::uint32_t sectorsPerTrack = 63;
  std::uint32_t tracksPerCylinder = 255;
  std::uint64_t cylinders = 0;
  std::uint64_t tracks = 0;
  std::uint64_t sectors = 0;
  std::uint64_t size = 0;  // bytes
};

// What Windows makes of a disk of this many bytes and this logical sector
// size (0 for unknown, taken as 512).
DiskGeometry WindowsDiskGeometry(std::uint64_t bytes, std::uint32_t bytesPerSector);

// The block devices below the root that Windows would count as disks, in
// the order it numbers them (\\.\PHYSICALDRIVE0 first): devices without a
// "device" link (loop, zram, ram, device-mapper and software RAID) are no
// hardware and are left out, as are optical drives (Windows lists them as
// CD-ROM drives), the boot and RPMB areas of eMMC chips, hidden devices and
// devices of size 0 (empty readers).
std::vector<std::string> WindowsDisks(const std::filesystem::path& root);

}  // namespace platform::linux_backend::wmi
