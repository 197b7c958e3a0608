// The lines of Wine's registry files (system.reg, user.reg) as the hive
// reads them: key lines with their path and stamp, value lines with their
// name and data in the forms Wine writes, and values continued over lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/registry_hive.h"

namespace platform::linux_backend {

// Hands out the physical lines of the text; a value written over several
// lines asks for its continuation lines itself.
class HiveLines {
 public:
  explicit HiveLines(std::string_view text, std::size_t from = 0) : text_(text), pos_(from), next_(from) {}

  // Where the next line starts.
  std::size_t Offset() const { return pos_; }

  bool Next(std::string_view& line) {
    if (!Peek(line)) return false;
    pos_ = next_;
    return true;
  }

  bool Peek(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    next_ = end == std::string_view::npos ? text_.size() : end + 1;
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
};

// The text without the blanks it starts with; whether it holds nothing else.
std::string_view TrimLeft(std::string_view s);
bool IsBlank(std::string_view s);

// Reads 1 to `maxDigits` hexadecimal digits at `pos`; a digit beyond them is
// left for the caller, to whom it means more text or a fault.
bool ParseHexNumber(std::string_view s, std::size_t& pos, std::size_t maxDigits, std::uint64_t& value);

// The name of a value line, `"name"=data` or `@=data` (the default value,
// whose name is empty), and where what follows the name starts. False when
// the line is not understood.
bool ParseValueName(std::string_view line, std::wstring& name, std::size_t& pos);

// What follows a value's name, `=data`, into `value`; a value continued over
// lines takes them from `reader`. False when it is not understood.
bool ParseValueRest(std::string_view line, std::size_t pos, HiveLines& reader, RegistryHiveValue& value);

// The components of a key line's path, `[path\\below\\the\\root] stamp`, as
// views into `units`, and its time. Runs of backslashes separate as one.
// False when the line is not understood.
bool ParseKeyPath(std::string_view line, std::u16string& units, std::vector<std::u16string_view>& components,
                  FileTime& written);

}  // namespace platform::linux_backend
