#include "platform/linux/registry_file_lines.h"

#include "base/text.h"
#include "base/utf.h"

namespace platform::linux_backend {

namespace {

// A line holds no line feed, so the C library's blanks are the hive's.
bool IsSpace(char c) { return text::IsOneOf(c, text::kCSpace); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Decodes a quoted text from `pos` up to the unescaped `end` character, with
// the escapes Wine writes: C escapes, "\x" with up to four hexadecimal
// digits, octal escapes and a backslash before any other character. Wine
// writes only ASCII, but bytes above it are taken as UTF-8. False when the
// line ends before `end`.
bool ParseEscaped(std::string_view line, std::size_t& pos, char end, std::u16string& out) {
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == end) {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (++pos >= line.size()) return false;
      const char e = line[pos];
      char16_t unit = 0;
      switch (e) {
        case 'a': unit = 7; break;
        case 'b': unit = 8; break;
        case 'e': unit = 27; break;
        case 'f': unit = 12; break;
        case 'n': unit = 10; break;
        case 'r': unit = 13; break;
        case 't': unit = 9; break;
        case 'v': unit = 11; break;
        case 'x': {
          ++pos;
          std::uint64_t value = 0;
          out.push_back(ParseHexNumber(line, pos, 4, value) ? static_cast<char16_t>(value) : u'x');
          continue;
        }
        default:
          if (e >= '0' && e <= '7') {
            unsigned value = static_cast<unsigned>(e - '0');
            ++pos;
            for (int n = 1; n < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7'; ++n) {
              value = value * 8 + static_cast<unsigned>(line[pos++] - '0');
            }
            out.push_back(static_cast<char16_t>(value));
            continue;
          }
          // Any other escaped character stands for itself; a non-ASCII one
          // is decoded below like an unescaped one.
          if (static_cast<unsigned char>(e) >= 0x80) continue;
          unit = static_cast<char16_t>(e);
          break;
      }
      out.push_back(unit);
      ++pos;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x80) {
      out.push_back(static_cast<char16_t>(c));
      ++pos;
      continue;
    }
    std::size_t runEnd = pos;
    while (runEnd < line.size() && static_cast<unsigned char>(line[runEnd]) >= 0x80) ++runEnd;
    for (const wchar_t w : text::FromUtf8(line.substr(pos, runEnd - pos))) AppendCodePoint(out, static_cast<char32_t>(w));
    pos = runEnd;
  }
  return false;
}

std::vector<std::uint8_t> Utf16LeWithTerminator(const std::u16string& units) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2 + 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The continuation of a hexadecimal value: the next line if it carries more
// digits. A blank line ends the value; any other line is left for the main
// loop, and the value it interrupted is dropped.
enum class Continuation { More, Ended, Broken };

Continuation NextHexLine(HiveLines& reader, std::string_view& line) {
  std::string_view next;
  if (!reader.Peek(next)) return Continuation::Ended;
  next = TrimLeft(next);
  if (!next.empty() && HexDigit(next.front()) < 0) return Continuation::Broken;
  reader.Next(line);
  line = next;
  return next.empty() ? Continuation::Ended : Continuation::More;
}

// Comma-separated bytes of one or two hexadecimal digits each; a backslash
// at the end of a line continues the list on the next one.
bool ParseHexBytes(std::string_view line, std::size_t pos, HiveLines& reader, std::vector<std::uint8_t>& out) {
  for (;;) {
    while (pos < line.size() && IsSpace(line[pos])) ++pos;
    if (pos == line.size()) return true;
    if (line[pos] == '\\') {
      if (!IsBlank(line.substr(pos + 1))) return false;
      const Continuation next = NextHexLine(reader, line);
      if (next != Continuation::More) return next == Continuation::Ended;
      pos = 0;
      continue;
    }
    std::uint64_t byte = 0;
    if (!ParseHexNumber(line, pos, 2, byte)) return false;
    out.push_back(static_cast<std::uint8_t>(byte));
    while (pos < line.size() && IsSpace(line[pos])) ++pos;
    if (pos < line.size() && line[pos] == ',') ++pos;
    else if (pos < line.size() && line[pos] != '\\') return false;
  }
}

// "(N):" after "hex" or "str": the value type in hexadecimal.
bool ParseTypeSuffix(std::string_view s, std::size_t& pos, std::uint32_t& type) {
  std::uint64_t value = 0;
  if (pos >= s.size() || s[pos] != '(') return false;
  ++pos;
  if (!ParseHexNumber(s, pos, 8, value)) return false;
  if (s.substr(pos, 2) != "):") return false;
  pos += 2;
  type = static_cast<std::uint32_t>(value);
  return true;
}

bool ParseValueData(std::string_view line, std::size_t pos, HiveLines& reader, RegistryHiveValue& value) {
  const std::string_view rest = line.substr(pos);
  if (rest.starts_with("\"") || rest.starts_with("str(")) {
    value.type = kRegSz;
    if (rest.front() == 's') {
      pos += 3;
      if (!ParseTypeSuffix(line, pos, value.type)) return false;
      if (pos >= line.size() || line[pos] != '"') return false;
    }
    ++pos;
    std::u16string units;
    if (!ParseEscaped(line, pos, '"', units)) return false;
    value.data = Utf16LeWithTerminator(units);
    return true;
  }
  if (rest.starts_with("dword:")) {
    pos += 6;
    std::uint64_t number = 0;
    if (!ParseHexNumber(line, pos, 8, number) || !IsBlank(line.substr(pos))) return false;
    value.type = kRegDword;
    for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<std::uint8_t>(number >> shift));
    return true;
  }
  if (rest.starts_with("hex:")) {
    value.type = kRegBinary;
    return ParseHexBytes(line, pos + 4, reader, value.data);
  }
  if (rest.starts_with("hex(")) {
    pos += 3;
    if (!ParseTypeSuffix(line, pos, value.type)) return false;
    return ParseHexBytes(line, pos, reader, value.data);
  }
  return false;
}

}  // namespace

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

bool IsBlank(std::string_view s) { return TrimLeft(s).empty(); }

bool ParseHexNumber(std::string_view s, std::size_t& pos, std::size_t maxDigits, std::uint64_t& value) {
  value = 0;
  std::size_t digits = 0;
  while (digits < maxDigits && pos < s.size() && HexDigit(s[pos]) >= 0) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[pos++]));
    ++digits;
  }
  return digits > 0;
}

bool ParseValueName(std::string_view line, std::wstring& name, std::size_t& pos) {
  pos = 1;
  if (line.front() != '"') return true;
  std::u16string units;
  if (!ParseEscaped(line, pos, '"', units)) return false;
  name = text::FromUtf16(units);
  return true;
}

bool ParseValueRest(std::string_view line, std::size_t pos, HiveLines& reader, RegistryHiveValue& value) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  return ParseValueData(line, pos, reader, value);
}

bool ParseKeyPath(std::string_view line, std::u16string& units, std::vector<std::u16string_view>& components,
                  FileTime& written) {
  std::size_t pos = 1;
  if (!ParseEscaped(line, pos, ']', units)) return false;
  const std::u16string_view path(units);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (components.size() > kMaxHiveDepth) return false;

  const std::string_view stamp = TrimLeft(line.substr(pos));
  std::uint64_t seconds = 0;
  for (std::size_t i = 0; i < stamp.size() && stamp[i] >= '0' && stamp[i] <= '9' && seconds <= 0xFFFFFFFFull; ++i) {
    seconds = seconds * 10 + static_cast<std::uint64_t>(stamp[i] - '0');
  }
  // A stamp beyond what Wine writes is no time at all.
  written = seconds <= 0xFFFFFFFFull ? FileTimeFromUnix(seconds) : 0;
  return true;
}

}  // namespace platform::linux_backend
