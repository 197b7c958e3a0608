// udev's database of devices (/run/udev/data), which every systemd machine
// keeps readable for everyone: what udev's rules found out about a device
// beyond what the kernel keeps, such as the whole model name and firmware
// revision an ATA disk reports, or the memory modules of the firmware's
// tables. A record is named after its device: "b8:0" for the block device
// 8:0, "+dmi:id" for the firmware tables; its "E:" lines are the device's
// properties.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_backend::wmi {

using UdevProperties = std::map<std::string, std::string, std::less<>>;

// The "E:NAME=value" lines of a record; other lines (links, tags, times)
// and lines without a name are left out.
UdevProperties ParseUdevRecord(std::string_view record);

// The record of a device below the root; empty when there is none or it
// cannot be read.
UdevProperties ReadUdevRecord(const std::filesystem::path& root, std::string_view name);

// A property's value, nullopt when absent or empty.
std::optional<std::string> UdevValue(const UdevProperties& properties, std::string_view name);

// A text property as a program would show it: its "_ENC" form with udev's
// "\x20" escapes decoded where there is one (udev replaces blanks by "_" in
// the plain form), blanks around it removed.
std::optional<std::string> UdevText(const UdevProperties& properties, std::string_view name);

}  // namespace platform::linux_backend::wmi
