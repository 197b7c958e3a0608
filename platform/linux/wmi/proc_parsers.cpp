/*
 * Parses the text of kernel and system files into values the WMI classes use: cpuinfo blocks,
 * meminfo figures, os-release assignments, mount lines, the boot time, cache sizes, a clock taken
 * from a processor name, a display mode, a driver build date, udev label escapes and a VPD serial
 * page. Each parser takes a string_view and returns an optional, struct, map or vector. Whatever
 * it cannot read is left out or unset rather than raising an error. Several parsers share three
 * helpers: ForEachLine walks the lines, NextField takes blank-separated fields off the front, and
 * ParseNumber reads whole-text decimal or 0x hex.
 */
#include "platform/linux/wmi/proc_parsers.h"

#include <charconv>
#include <cmath>

#include "base/text.h"
#include "platform/linux/wmi/cim_datetime.h"

namespace platform::linux_backend::wmi {

namespace {

bool IsBlank(char c) { return text::IsOneOf(c, text::kLineBlanks); }

// Calls `visit` with each line of the text, without its line feed.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    // A last line without a line feed is still visited, and a final feed adds no empty line.
    // "a\nb\n" visits "a" and "b", while "a\n\nb" also visits an empty line.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The next field separated by blanks, taken off the front of the text.
std::string_view NextField(std::string_view& text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view field = text.substr(start, end - start);
  // Only the leading blanks and the field are removed; the blanks after it are skipped on the next
  // call. When only blanks remain, the field is empty, which callers take as the end.
  text.remove_prefix(end);
  return field;
}

std::optional<std::uint32_t> ParseNumber32(std::string_view text) {
  const std::optional<std::uint64_t> value = ParseNumber(text);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<double> ParsePositive(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars allows no leading blanks or '+', so any such text, trailing text, inf, nan, zero or
  // a negative gives nullopt. "2400.000" gives 2400.0.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::string DecodeMountField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3]) && field[i + 1] <= '3') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of an os-release assignment: double quotes take backslash
// escapes of \, ", $ and `; single quotes take everything literally; an
// unquoted value is the rest of the line. A quote that is never closed runs
// to the end of the line.
std::string Unquote(std::string_view value) {
  // An unquoted value is returned unchanged, inner blanks and all.
  if (value.empty() || (value.front() != '"' && value.front() != '\'')) return std::string(value);
  const char quote = value.front();
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    // Anything after the closing quote is dropped, so "\"a\\\"b\" x" gives a"b.
    if (c == quote) break;
    // Any other backslash pair, and every backslash inside single quotes, keeps both characters.
    if (quote == '"' && c == '\\' && i + 1 < value.size()) {
      const char next = value[i + 1];
      if (next == '\\' || next == '"' || next == '$' || next == '`') {
        out += next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  int base = 10;
  // The prefix is only honoured when something follows it. A bare "0x" is read as decimal and
  // fails on the 'x'. "0x1A" gives 26 and "17" gives 17.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Overflow past 64 bits, a sign, or any text left over after the digits gives nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<CpuInfoEntry> ParseCpuInfo(std::string_view text) {
  std::vector<CpuInfoEntry> entries;
  ForEachLine(text, [&](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = text::Trim(line.substr(0, colon), text::kLineBlanks);
    const std::string_view value = text::Trim(line.substr(colon + 1), text::kLineBlanks);
    // A "processor" line opens a new entry. If its number cannot be read, no entry opens, and the
    // keys that follow go onto the previous entry.
    if (key == "processor") {
      if (const std::optional<std::uint32_t> number = ParseNumber32(value)) {
        entries.emplace_back().processor = *number;
      }
      return;
    }
    // Keys that come before the first processor line belong to no entry and are dropped.
    if (entries.empty()) return;
    CpuInfoEntry& entry = entries.back();
    if (key == "vendor_id") {
      entry.vendorId = value;
    } else if (key == "model name") {
      entry.modelName = value;
    } else if (key == "cpu MHz") {
      entry.mhz = ParsePositive(value);
    } else if (key == "physical id") {
      entry.physicalId = ParseNumber32(value);
    } else if (key == "core id") {
      entry.coreId = ParseNumber32(value);
    } else if (key == "cpu family") {
      entry.family = ParseNumber32(value);
    } else if (key == "model") {
      entry.model = ParseNumber32(value);
    } else if (key == "stepping") {
      entry.stepping = ParseNumber32(value);
    } else if (key == "CPU implementer") {
      entry.implementer = ParseNumber32(value);
    } else if (key == "CPU part") {
      entry.part = ParseNumber32(value);
    } else if (key == "flags" || key == "Features") {
      entry.flags = value;
    }
  });
  return entries;
}

bool HasFlag(std::string_view flags, std::string_view flag) {
  // Matching is by whole blank-separated word, so "sse" does not match "sse2".
  for (std::string_view field = NextField(flags); !field.empty(); field = NextField(flags)) {
    if (field == flag) return true;
  }
  return false;
}

MemInfo ParseMemInfo(std::string_view text) {
  MemInfo info;
  ForEachLine(text, [&](std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view key = line.substr(0, colon);
    std::string_view rest = line.substr(colon + 1);
    // For "MemTotal:  16314252 kB", totalKb becomes 16314252. A later line with the same key
    // overwrites the earlier one.
    const std::optional<std::uint64_t> number = ParseNumber(NextField(rest));
    // Every figure the classes read is given in kilobytes; a line in another
    // unit is not the figure they expect.
    if (!number || NextField(rest) != "kB" || !NextField(rest).empty()) return;
    if (key == "MemTotal") {
      info.totalKb = number;
    } else if (key == "MemFree") {
      info.freeKb = number;
    } else if (key == "MemAvailable") {
      info.availableKb = number;
    } else if (key == "Buffers") {
      info.buffersKb = number;
    } else if (key == "Cached") {
      info.cachedKb = number;
    } else if (key == "SwapTotal") {
      info.swapTotalKb = number;
    } else if (key == "SwapFree") {
      info.swapFreeKb = number;
    }
  });
  return info;
}

std::map<std::string, std::string> ParseOsRelease(std::string_view text) {
  std::map<std::string, std::string> values;
  ForEachLine(text, [&](std::string_view line) {
    line = text::Trim(line, text::kLineBlanks);
    if (line.empty() || line.front() == '#') return;
    const std::size_t equals = line.find('=');
    // A line starting with '=' or without one is skipped. So is any line whose name holds a
    // character other than a letter, digit or underscore. A repeated name keeps its last value.
    if (equals == 0 || equals == std::string_view::npos) return;
    const std::string_view name = line.substr(0, equals);
    for (char c : name) {
      if (!IsNameCharacter(c)) return;
    }
    values[std::string(name)] = Unquote(text::Trim(line.substr(equals + 1), text::kLineBlanks));
  });
  return values;
}

std::vector<MountEntry> ParseMounts(std::string_view text) {
  std::vector<MountEntry> mounts;
  ForEachLine(text, [&](std::string_view line) {
    const std::string_view device = NextField(line);
    const std::string_view mountPoint = NextField(line);
    const std::string_view type = NextField(line);
    // Lines with fewer than three fields are skipped; fields after the type are ignored.
    if (type.empty()) return;
    mounts.push_back({DecodeMountField(device), DecodeMountField(mountPoint), DecodeMountField(type)});
  });
  return mounts;
}

std::optional<std::int64_t> ParseBootTime(std::string_view procStat) {
  std::optional<std::int64_t> bootTime;
  ForEachLine(procStat, [&](std::string_view line) {
    if (NextField(line) != "btime") return;
    const std::optional<std::uint64_t> seconds = ParseNumber(NextField(line));
    // A btime line with anything after the number, or a value beyond int64, is ignored. If several
    // lines qualify, the last one wins.
    if (seconds && *seconds <= static_cast<std::uint64_t>(INT64_MAX) && NextField(line).empty()) {
      bootTime = static_cast<std::int64_t>(*seconds);
    }
  });
  return bootTime;
}

std::optional<std::uint64_t> ParseCacheSizeKb(std::string_view text) {
  text = text::Trim(text, text::kLineBlanks);
  std::uint64_t scale = 0;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
        scale = 1;
        break;
      case 'M':
        scale = 1024;
        break;
      case 'G':
        scale = 1024 * 1024;
        break;
      default:
        break;
    }
  }
  // An upper-case K, M or G suffix is required: "32K" gives 32, "8M" gives 8192, and a bare or
  // lower-case figure gives nullopt.
  if (scale == 0) return std::nullopt;
  text.remove_suffix(1);
  const std::optional<std::uint64_t> number = ParseNumber(text);
  // The product is checked against UINT64_MAX before multiplying, so scaling can never wrap.
  if (!number || *number > UINT64_MAX / scale) return std::nullopt;
  return *number * scale;
}

namespace {

// The text of the clock in a processor's name: what follows its "@", or
// else a last word of digits and a unit ("2.60GHz", "800 MHz").
std::string_view NameClockText(std::string_view name) {
  // The last '@' is used, so "X @ 2.60GHz" gives " 2.60GHz".
  const std::size_t at = name.rfind('@');
  if (at != std::string_view::npos) return name.substr(at + 1);
  const std::string_view trimmed = text::Trim(name, text::kLineBlanks);
  if (!trimmed.ends_with("GHz") && !trimmed.ends_with("MHz")) return {};
  // Starting just before the unit, the loop steps back over spaces and then over digits and
  // points. "Chip 800 MHz" gives "800 MHz", while "A1800MHz" gives nothing, because its digits
  // follow a letter.
  std::size_t start = trimmed.size() - 3;
  while (start > 0 && trimmed[start - 1] == ' ') --start;
  const std::size_t numberEnd = start;
  while (start > 0 && ((trimmed[start - 1] >= '0' && trimmed[start - 1] <= '9') || trimmed[start - 1] == '.')) --start;
  // A number that is part of a longer word names a model, not a clock.
  if (start == numberEnd || (start > 0 && trimmed[start - 1] != ' ')) return {};
  return trimmed.substr(start);
}

}  // namespace

std::optional<std::uint64_t> ParseNameClockMhz(std::string_view name) {
  std::string_view rest = text::Trim(NameClockText(name), text::kLineBlanks);
  std::size_t digits = 0;
  while (digits < rest.size() && ((rest[digits] >= '0' && rest[digits] <= '9') || rest[digits] == '.')) ++digits;
  const std::string_view number = rest.substr(0, digits);
  const std::string_view unit = text::Trim(rest.substr(digits), text::kLineBlanks);
  std::uint64_t scale = 0;
  if (unit == "GHz") scale = 1000;
  if (unit == "MHz") scale = 1;
  const std::size_t point = number.find('.');
  if (scale == 0 || number.empty() || number.front() == '.' || number.find('.', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  // Whole and fractional parts apart, so that no floating point rounds 2.10
  // to 2099.
  const std::optional<std::uint64_t> whole = ParseNumber(number.substr(0, point));
  // Capping the whole part at 1000000 keeps whole times scale, plus the fraction, far inside 64
  // bits.
  if (!whole || *whole > 1000000) return std::nullopt;
  std::uint64_t mhz = *whole * scale;
  if (point != std::string_view::npos) {
    std::uint64_t place = scale;
    for (const char digit : number.substr(point + 1)) {
      // Each fractional digit adds digit times scale divided by ten per place. For "2.60GHz",
      // whole 2 gives 2000, then 6 times 100 adds 600 and 0 times 10 adds 0, for 2600. With MHz,
      // place is already 0, so "800.5 MHz" gives 800.
      place /= 10;
      mhz += static_cast<std::uint64_t>(digit - '0') * place;
    }
  }
  // A clock that comes to zero, such as "0 MHz", gives nullopt.
  if (mhz == 0) return std::nullopt;
  return mhz;
}

std::optional<DisplayMode> ParseFirstMode(std::string_view modes) {
  // Only the first line counts. "1920x1080" and "1920x1080i" both give 1920 by 1080, while a
  // suffix such as "p60" makes the height unreadable and gives nullopt.
  std::string_view line = text::Trim(modes.substr(0, modes.find('\n')), text::kLineBlanks);
  const std::size_t x = line.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  std::string_view heightText = line.substr(x + 1);
  // An interlaced mode is written "1920x1080i".
  if (!heightText.empty() && heightText.back() == 'i') heightText.remove_suffix(1);
  const std::optional<std::uint64_t> width = ParseNumber(line.substr(0, x));
  const std::optional<std::uint64_t> height = ParseNumber(heightText);
  if (!width || !height || *width == 0 || *height == 0 || *width > UINT32_MAX || *height > UINT32_MAX) {
    return std::nullopt;
  }
  return DisplayMode{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
}

std::optional<std::string> ParseNvidiaDriverDate(std::string_view version) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::optional<std::string> date;
  ForEachLine(version, [&](std::string_view line) {
    if (line.substr(0, 5) != "NVRM ") return;
    // The line ends in the build time: weekday, month, day, time, zone, year.
    std::vector<std::string_view> fields;
    for (std::string_view field = NextField(line); !field.empty(); field = NextField(line)) fields.push_back(field);
    if (fields.size() < 6) return;
    // The last six fields are taken from the end, so any version text before them does not matter.
    // The month abbreviation is the second of those fields, the day the third and the year the
    // sixth.
    const std::string_view* last = fields.data() + fields.size() - 6;
    int month = 0;
    for (int i = 0; i < 12; ++i) {
      if (last[1] == kMonths[i]) month = i + 1;
    }
    const std::optional<std::uint64_t> day = ParseNumber(last[2]);
    const std::optional<std::uint64_t> year = ParseNumber(last[5]);
    // An unknown month, a day above 31 or a year above 9999 drops the line. If several NVRM lines
    // qualify, the last one sets the date.
    if (month == 0 || !day || !year || *day > 31 || *year > 9999) return;
    date = FormatCimDate(static_cast<int>(*year), month, static_cast<int>(*day), "-000");
  });
  return date;
}

std::string DecodeUdevLabel(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only "\x" with two hex digits is decoded, so "My\x20Disk" gives "My Disk". Any other
    // backslash is copied as it stands.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigit(name[i + 2]) >= 0 &&
        HexDigit(name[i + 3]) >= 0) {
      out += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::optional<std::string> ParseVpdSerial(std::string_view page) {
  // The page must hold at least a four-byte header, and byte 1 must be the page code 0x80. Bytes 2
  // and 3 give the serial's length, high byte first. substr keeps the length within what the page
  // holds.
  if (page.size() < 4 || static_cast<std::uint8_t>(page[1]) != 0x80) return std::nullopt;
  const std::size_t length =
      static_cast<std::size_t>(static_cast<std::uint8_t>(page[2])) << 8 | static_cast<std::uint8_t>(page[3]);
  std::string_view serial = page.substr(4, length);
  // Some devices pad the number with NULs instead of spaces.
  serial = serial.substr(0, serial.find('\0'));
  serial = text::Trim(serial, text::kLineBlanks);
  if (serial.empty()) return std::nullopt;
  return std::string(serial);
}

}  // namespace platform::linux_backend::wmi
