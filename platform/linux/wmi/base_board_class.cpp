// Win32_BaseBoard on Linux: the main board's maker, product, version and
// serial number from /sys/class/dmi/id; no instance without them.
#include <memory>
#include <utility>

#include "platform/linux/wmi/dmi_id.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"

namespace platform::linux_backend::wmi {

namespace {

class BaseBoardSource final : public InstanceSource {
 public:
  explicit BaseBoardSource(std::filesystem::path root);
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace

BaseBoardSource::BaseBoardSource(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<Instance> BaseBoardSource::Instances() const {
  const std::optional<std::string> vendor = ReadDmiField(root_, "board_vendor");
  const std::optional<std::string> product = ReadDmiField(root_, "board_name");
  const std::optional<std::string> version = ReadDmiField(root_, "board_version");
  const std::optional<std::string> serial = ReadDmiField(root_, "board_serial");
  if (!vendor && !product && !version && !serial) return {};
  InstanceBuilder instance(L"Win32_BaseBoard");
  // Windows's own names for the board, the one board of the machine.
  instance.Text(L"Name", std::string("Base Board"))
      .Text(L"Caption", std::string("Base Board"))
      .Text(L"Description", std::string("Base Board"))
      .Text(L"Tag", std::string("Base Board"))
      .Flag(L"HostingBoard", true)
      .Text(L"Manufacturer", vendor)
      .Text(L"Product", product)
      .Text(L"Version", version)
      .Text(L"SerialNumber", serial);
  return {instance.Take()};
}

std::unique_ptr<InstanceSource> MakeBaseBoardSource(std::filesystem::path root) {
  return std::make_unique<BaseBoardSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
