// Windows' Win32 classes as data: every class Microsoft documents for the
// Win32 provider, each with every property and its CIM type, generated into
// win32_schema_data.cpp by scripts/generate-wmi-schema. A statement over
// any of them is one Windows answers, so the Linux engine answers it too.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

struct SuperclassLink {
  std::wstring_view name;
  std::wstring_view superclass;
};

// The generated tables, each sorted by the name in lower case.
extern const ClassSpec kWin32Classes[];
extern const std::size_t kWin32ClassCount;
extern const SuperclassLink kSuperclasses[];
extern const std::size_t kSuperclassCount;

std::span<const ClassSpec> Win32Classes();

// The class of that name, found without regard to case; nullptr when the
// schema has none.
const ClassSpec* FindClass(std::span<const ClassSpec> schema, std::wstring_view name);

// The Win32 class of that exact name; a name the schema lacks is a fault of
// the caller and stops the program where it is made.
const ClassSpec& Win32Class(std::wstring_view name);

// The classes the class derives from, its superclass first, as far as
// Windows documents them.
std::vector<std::wstring_view> Derivation(const ClassSpec& spec);

}  // namespace platform::linux_backend::wmi
