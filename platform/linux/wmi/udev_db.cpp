/*
 * Turns udev database records into a map from property name to value, then answers lookups on it.
 * ReadUdevRecord checks the record name, reads the file below the root and passes its text to
 * ParseUdevRecord; UdevValue and UdevText then look values up in that map, and UdevText prefers a
 * property's encoded form.
 */
#include "platform/linux/wmi/udev_db.h"

#include "base/text.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

UdevProperties ParseUdevRecord(std::string_view record) {
  UdevProperties properties;
  while (!record.empty()) {
    const std::size_t end = record.find('\n');
    std::string_view line = record.substr(0, end);
    // When no newline is left, the rest of the record is consumed as its last line, which ends the
    // loop.
    record.remove_prefix(end == std::string_view::npos ? record.size() : end + 1);
    if (line.substr(0, 2) != "E:") continue;
    line.remove_prefix(2);
    const std::size_t equals = line.find('=');
    if (equals == 0 || equals == std::string_view::npos) continue;
    // A later line with the same name replaces the earlier value.
    properties.insert_or_assign(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
  }
  return properties;
}

UdevProperties ReadUdevRecord(const std::filesystem::path& root, std::string_view name) {
  // A record's name is one path component; anything else is no record.
  if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..") return {};
  const std::optional<std::string> text =
      ReadFileText(UnderRoot(root, "/run/udev/data") / std::string(name), 1u << 20);
  return text ? ParseUdevRecord(*text) : UdevProperties{};
}

std::optional<std::string> UdevValue(const UdevProperties& properties, std::string_view name) {
  const auto found = properties.find(name);
  if (found == properties.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

std::optional<std::string> UdevText(const UdevProperties& properties, std::string_view name) {
  std::string value;
  // For "ID_MODEL", "ID_MODEL_ENC" is tried first; its decoded text keeps any underscores it
  // holds.
  if (const std::optional<std::string> encoded = UdevValue(properties, std::string(name) + "_ENC")) {
    value = DecodeUdevLabel(*encoded);
  } else if (const std::optional<std::string> plain = UdevValue(properties, name)) {
    value = *plain;
    for (char& c : value) {
      if (c == '_') c = ' ';
    }
  }
  const std::string_view trimmed = text::Trim(value, text::kLineBlanks);
  // If neither form is present, value stays empty, so the result is nullopt; a value of blanks
  // alone gives nullopt too.
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace platform::linux_backend::wmi
