// Win32_DesktopMonitor on Linux: one instance per monitor the kernel's DRM
// connectors see connected, in their order, as Windows lists the monitors
// of its standard driver. The desktop's size is known for the first (the
// primary) only.
#include <memory>
#include <span>
#include <utility>

#include "platform/linux/drm_monitors.h"
#include "platform/linux/edid.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"

namespace platform::linux_backend::wmi {

namespace {

class DesktopMonitorSource final : public InstanceSource {
 public:
  DesktopMonitorSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    std::vector<Instance> instances;
    const std::optional<std::vector<DrmMonitor>> monitors = DrmMonitors(root_);
    if (!monitors) return instances;
    for (const DrmMonitor& monitor : *monitors) {
      const std::string id = MonitorHardwareId(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(monitor.edid.data()), monitor.edid.size()));
      // The standard driver's names, which Windows gives nearly every
      // monitor; the hardware id, and the connector in place of Windows's
      // instance path.
      InstanceBuilder instance(L"Win32_DesktopMonitor");
      instance.Text(L"DeviceID", "DesktopMonitor" + std::to_string(instances.size() + 1))
          .Text(L"Name", std::string("Generic PnP Monitor"))
          .Text(L"Caption", std::string("Generic PnP Monitor"))
          .Text(L"Description", std::string("Generic PnP Monitor"))
          .Text(L"MonitorType", std::string("Generic PnP Monitor"))
          .Text(L"MonitorManufacturer", std::string("(Standard monitor types)"))
          .Text(L"PNPDeviceID", id.empty() ? std::nullopt
                                           : std::optional<std::string>("DISPLAY\\" + id + "\\" + monitor.connector));
      if (instances.empty()) {
        if (const std::optional<ScreenSize> size = calls_->PrimaryMonitorSize()) {
          instance.Number(L"ScreenWidth", size->width).Number(L"ScreenHeight", size->height);
        }
      }
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  std::filesystem::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

std::unique_ptr<InstanceSource> MakeDesktopMonitorSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<DesktopMonitorSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
