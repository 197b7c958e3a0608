/*
 * Walks sysfs below root. For each PCI device that IsDisplayAdapter accepts, it goes through the
 * device's drm cards and their connectors in kernel-name order. It collects each connected
 * connector with its EDID bytes. DrmMonitorNames turns each EDID into a name. KernelNamedDisplay
 * uses those names and asks the desktop only when no connector exists at all.
 */
#include "platform/linux/drm_monitors.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/linux/edid.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend {

namespace {

namespace fs = std::filesystem;
using wmi::ListNames;
using wmi::ReadFileText;
using wmi::ReadValue;

// card2 before card10, DP-2 before DP-10.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), wmi::KernelNameLess);
  return names;
}

}  // namespace

std::optional<std::vector<DrmMonitor>> DrmMonitors(const fs::path& root) {
  const fs::path devices = wmi::UnderRoot(root, "/sys/bus/pci/devices");
  bool anyConnector = false;
  std::vector<DrmMonitor> monitors;
  for (const std::string& address : ListNames(devices)) {
    const fs::path device = devices / address;
    if (!wmi::IsDisplayAdapter(device)) continue;
    const fs::path drm = device / "drm";
    for (const std::string& card : Sorted(ListNames(drm))) {
      // Keeps "card1" but drops connector-like entries such as "card1-DP-2" and anything not
      // starting with "card".
      if (card.rfind("card", 0) != 0 || card.find('-') != std::string::npos) continue;
      for (const std::string& connector : Sorted(ListNames(drm / card))) {
        // Only entries prefixed by the card's name and a dash are its connectors, e.g.
        // "card1-DP-2" under "card1".
        if (connector.rfind(card + "-", 0) != 0) continue;
        // Set before the status check, so disconnected connectors count too. DRM with no connected
        // monitor gives an empty list, not nothing, and the desktop is not asked.
        anyConnector = true;
        if (ReadValue(drm / card / connector / "status") != "connected") continue;
        // A failed EDID read leaves empty bytes, so the monitor still keeps its place in the
        // order.
        monitors.push_back({connector, ReadFileText(drm / card / connector / "edid", 32768).value_or("")});
      }
    }
  }
  if (!anyConnector) return std::nullopt;
  return monitors;
}

std::optional<std::vector<std::wstring>> DrmMonitorNames(const fs::path& root) {
  const std::optional<std::vector<DrmMonitor>> monitors = DrmMonitors(root);
  if (!monitors) return std::nullopt;
  std::vector<std::wstring> names;
  for (const DrmMonitor& monitor : *monitors) {
    names.push_back(MonitorNameFromEdid(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(monitor.edid.data()), monitor.edid.size())));
  }
  return names;
}

std::vector<std::wstring> KernelNamedDisplay::MonitorNames() {
  // An engaged but empty list is returned as is; only a disengaged result falls back to the
  // desktop.
  if (std::optional<std::vector<std::wstring>> names = DrmMonitorNames(root_)) return std::move(*names);
  return desktop_.MonitorNames();
}

}  // namespace platform::linux_backend
