/*
 * Implements the InstanceBuilder setters. Each setter first looks up the property's declared CIM
 * type, so a misnamed property aborts even when its value is absent. It then stores a value
 * through MakeValue only when one is present and, for numbers, only when it fits that type. In
 * every other case the property stays out of the instance, that is, NULL.
 */
#include "platform/linux/wmi/instance_builder.h"

#include <cstdlib>

#include "base/utf.h"

namespace platform::linux_backend::wmi {

namespace {

// The largest value of each integer type, as unsigned. Every other type, UInt64 and the
// non-integer types alike, gets UINT64_MAX, so Number lets any value through for them. Example:
// 300 for a UInt8 property exceeds 255 and leaves it NULL.
std::uint64_t LargestOf(CimType type) {
  switch (type) {
    case CimType::UInt8:
      return UINT8_MAX;
    case CimType::UInt16:
      return UINT16_MAX;
    case CimType::UInt32:
      return UINT32_MAX;
    case CimType::SInt8:
      return INT8_MAX;
    case CimType::SInt16:
      return INT16_MAX;
    case CimType::SInt32:
      return INT32_MAX;
    case CimType::SInt64:
      return INT64_MAX;
    default:
      return UINT64_MAX;
  }
}

}  // namespace

CimType InstanceBuilder::TypeOf(const std::wstring& name) const {
  for (const PropertySpec& property : class_.properties) {
    if (property.name == name && !property.array) return property.type;
  }
  std::abort();
}

InstanceBuilder& InstanceBuilder::Text(const std::wstring& name, const std::optional<std::string>& utf8) {
  if (utf8) return Wide(name, text::FromUtf8(*utf8));
  // Called only for its check, so an undeclared name aborts even when the text is nullopt.
  TypeOf(name);
  return *this;
}

InstanceBuilder& InstanceBuilder::Wide(const std::wstring& name, const std::optional<std::wstring>& text) {
  const CimType type = TypeOf(name);
  if (text) instance_[name] = MakeValue(type, *text);
  return *this;
}

InstanceBuilder& InstanceBuilder::Number(const std::wstring& name, std::optional<std::uint64_t> value) {
  const CimType type = TypeOf(name);
  // The range is checked on the unsigned value, before the cast to the signed form that MakeValue
  // takes.
  if (value && *value <= LargestOf(type)) instance_[name] = MakeValue(type, static_cast<std::int64_t>(*value));
  return *this;
}

InstanceBuilder& InstanceBuilder::Signed(const std::wstring& name, std::optional<std::int64_t> value) {
  const CimType type = TypeOf(name);
  if (!value) return *this;
  const auto fits = [&](std::int64_t low, std::int64_t high) { return *value >= low && *value <= high; };
  const bool inRange = type == CimType::SInt8    ? fits(INT8_MIN, INT8_MAX)
                       : type == CimType::SInt16 ? fits(INT16_MIN, INT16_MAX)
                       : type == CimType::SInt32 ? fits(INT32_MIN, INT32_MAX)
                       : type == CimType::SInt64 ? true
                                                 : *value >= 0 && static_cast<std::uint64_t>(*value) <= LargestOf(type);
  if (inRange) instance_[name] = MakeValue(type, *value);
  return *this;
}

InstanceBuilder& InstanceBuilder::Flag(const std::wstring& name, std::optional<bool> value) {
  const CimType type = TypeOf(name);
  // A flag is handed over as 1 or 0, and MakeValue gives it the property's declared type.
  if (value) instance_[name] = MakeValue(type, std::int64_t{*value ? 1 : 0});
  return *this;
}

}  // namespace platform::linux_backend::wmi
