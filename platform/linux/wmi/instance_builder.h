// Fills one instance of a Win32 class, giving each value the CIM type
// Windows declares for it, so that no source delivers another type than the
// class has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/linux/wmi/win32_schema.h"
#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

class InstanceBuilder {
 public:
  explicit InstanceBuilder(std::wstring_view className) : class_(Win32Class(className)) {}
  // Goes on filling an instance made before.
  InstanceBuilder(std::wstring_view className, Instance started)
      : class_(Win32Class(className)), instance_(std::move(started)) {}

  // Linux text (UTF-8); nullopt leaves the property NULL.
  InstanceBuilder& Text(const std::wstring& name, const std::optional<std::string>& utf8);
  InstanceBuilder& Wide(const std::wstring& name, const std::optional<std::wstring>& text);
  // A number; nullopt, or a number the property's type cannot hold, leaves
  // the property NULL rather than wrapping it into a false value.
  InstanceBuilder& Number(const std::wstring& name, std::optional<std::uint64_t> value);
  // A signed number, for the SInt types; nullopt, or a number outside the
  // type, leaves the property NULL.
  InstanceBuilder& Signed(const std::wstring& name, std::optional<std::int64_t> value);
  InstanceBuilder& Flag(const std::wstring& name, std::optional<bool> value);

  Instance Take() { return std::move(instance_); }

 private:
  // The declared type; a name the class does not declare, or declares as an
  // array, is a fault of the source and stops the program where it is made.
  CimType TypeOf(const std::wstring& name) const;

  const ClassSpec& class_;
  Instance instance_;
};

}  // namespace platform::linux_backend::wmi
