// One structure of the SMBIOS tables as /sys/firmware/dmi/entries/*/raw
// holds it: the formatted part, whose second byte is its length, then its
// strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

// The caller makes sure the raw bytes hold at least the four bytes of the
// header and the whole formatted part.
class SmbiosStructure {
 public:
  explicit SmbiosStructure(std::string_view raw) : raw_(raw), length_(static_cast<std::uint8_t>(raw[1])) {
    // The strings follow the formatted part, each ended by a NUL, the set
    // ended by one more; a set cut short keeps the strings that are whole.
    std::string_view rest = raw.substr(length_);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\0');
      if (end == 0 || end == std::string_view::npos) break;
      strings_.push_back(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
  }

  bool Has(std::size_t offset, std::size_t size) const { return offset + size <= length_; }
  std::optional<std::uint8_t> Byte(std::size_t offset) const {
    if (!Has(offset, 1)) return std::nullopt;
    return static_cast<std::uint8_t>(raw_[offset]);
  }
  std::optional<std::uint16_t> Word(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(Unsigned(offset) | Unsigned(offset + 1) << 8);
  }
  std::optional<std::uint32_t> DoubleWord(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return Unsigned(offset) | Unsigned(offset + 1) << 8 | Unsigned(offset + 2) << 16 | Unsigned(offset + 3) << 24;
  }
  std::optional<std::string> String(std::size_t offset) const {
    const std::optional<std::uint8_t> index = Byte(offset);
    if (!index || *index == 0 || *index > strings_.size()) return std::nullopt;
    return std::string(strings_[*index - 1]);
  }

 private:
  std::uint32_t Unsigned(std::size_t offset) const { return static_cast<std::uint8_t>(raw_[offset]); }

  std::string_view raw_;
  std::size_t length_;
  std::vector<std::string_view> strings_;
};

}  // namespace platform::linux_backend::wmi
