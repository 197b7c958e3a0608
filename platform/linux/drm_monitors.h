// The monitors the kernel sees connected: the DRM connectors of the display
// adapters, each with the EDID the monitor sent. Every user may read them,
// under X, under Wayland, without any display server, and in a captured
// machine, where the display server's view is not the machine's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::linux_backend {

// A connected monitor: its connector ("card1-DP-2") and the EDID it sent.
struct DrmMonitor {
  std::string connector;
  std::string edid;
};

// The connected monitors in the order of the adapters' addresses, their
// cards and their connectors; nothing when the machine has no DRM connector
// at all.
std::optional<std::vector<DrmMonitor>> DrmMonitors(const std::filesystem::path& root);

// The names of the connected monitors, from /sys/bus/pci/devices/*/drm/
// card*/card*-*/ below `root` ("/" for this machine): in the order of the
// adapters' addresses, their cards and their connectors; an empty name for
// a monitor whose EDID names none. Nothing when the machine has no DRM
// connector at all (no DRM driver), so that another source may speak.
std::optional<std::vector<std::wstring>> DrmMonitorNames(const std::filesystem::path& root);

// The monitors as Windows lists them: the desktop's sizes in the desktop's
// order, the names from the kernel's connectors where it has any, else from
// the desktop.
class KernelNamedDisplay final : public Display {
 public:
  KernelNamedDisplay(std::filesystem::path root, Display& desktop) : root_(std::move(root)), desktop_(desktop) {}
  void Prepare() override { desktop_.Prepare(); }
  std::vector<MonitorSize> MonitorSizes() override { return desktop_.MonitorSizes(); }
  std::vector<std::wstring> MonitorNames() override;

 private:
  const std::filesystem::path root_;
  Display& desktop_;
};

// A machine seen without a display server, as a captured one is.
class NoDesktop final : public Display {
 public:
  std::vector<MonitorSize> MonitorSizes() override { return {}; }
  std::vector<std::wstring> MonitorNames() override { return {}; }
};

}  // namespace platform::linux_backend
