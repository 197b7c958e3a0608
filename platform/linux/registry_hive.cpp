#include "platform/linux/registry_hive.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "base/utf.h"

namespace platform::linux_backend {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTimeSeconds = 11644473600ull;
constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000ull;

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

// A line holds no line feed, so the C library's blanks are the hive's.
bool IsSpace(char c) { return text::IsOneOf(c, text::kCSpace); }

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

bool IsBlank(std::string_view s) { return TrimLeft(s).empty(); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1 to `maxDigits` hexadecimal digits at `pos`; a digit beyond them is
// left for the caller, to whom it means more text or a fault.
bool ParseHexNumber(std::string_view s, std::size_t& pos, std::size_t maxDigits, std::uint64_t& value) {
  value = 0;
  std::size_t digits = 0;
  while (digits < maxDigits && pos < s.size() && HexDigit(s[pos]) >= 0) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(s[pos++]));
    ++digits;
  }
  return digits > 0;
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

// The name of `"name"=data` or `@=data`, and where what follows it starts.
bool ParseValueName(std::string_view line, std::wstring& name, std::size_t& pos) {
  pos = 1;
  if (line.front() != '"') return true;
  std::u16string units;
  if (!ParseEscaped(line, pos, '"', units)) return false;
  name = text::FromUtf16(units);
  return true;
}

// What follows a value's name: `=data`.
bool ParseValueRest(std::string_view line, std::size_t pos, HiveLines& reader, RegistryHiveValue& value) {
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  while (pos < line.size() && IsSpace(line[pos])) ++pos;
  return ParseValueData(line, pos, reader, value);
}

// The components of a key line's path: `[path\\below\\the\\root] stamp`.
// Runs of backslashes separate as one. False when the line is not understood.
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

char16_t LowerUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerUnit(a[i]) != LowerUnit(b[i])) return false;
  }
  return true;
}

std::uint64_t NameHash(std::uint32_t parent, std::u16string_view name) {
  std::uint64_t hash = 1469598103934665603ull ^ parent;
  for (const char16_t c : name) {
    hash ^= LowerUnit(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}


}  // namespace

FileTime FileTimeFromUnix(std::uint64_t seconds) {
  return (seconds + kUnixEpochInFileTimeSeconds) * kFileTimeTicksPerSecond;
}

RegistryHive::RegistryHive(std::string text) : text_(std::move(text)) {
  keys_.emplace_back();
  // Offsets into the text are 32-bit; no real hive comes near that size.
  if (text_.size() < kNone) Index();
}

std::u16string_view RegistryHive::NameOf(std::uint32_t id) const {
  return std::u16string_view(names_).substr(keys_[id].nameStart, keys_[id].nameLength);
}

RegistryHiveKey RegistryHive::View(std::uint32_t id) const {
  const Key& key = keys_[id];
  return RegistryHiveKey{this, id, text::FromUtf16(NameOf(id)), key.lastWrite, key.isLink};
}

std::uint32_t RegistryHive::Find(std::uint32_t parent, std::u16string_view name) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = NameHash(parent, name) & mask; slots_[i] != kNone; i = (i + 1) & mask) {
    const std::uint32_t id = slots_[i];
    if (keys_[id].parent == parent && SameName(NameOf(id), name)) return id;
  }
  return kNone;
}

void RegistryHive::Grow() {
  slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), kNone);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t id = 1; id < keys_.size(); ++id) {
    std::size_t i = NameHash(keys_[id].parent, NameOf(id)) & mask;
    while (slots_[i] != kNone) i = (i + 1) & mask;
    slots_[i] = id;
  }
}

std::uint32_t RegistryHive::Obtain(std::uint32_t parent, std::u16string_view name, bool& created) {
  const std::uint32_t found = Find(parent, name);
  created = found == kNone;
  if (!created) return found;
  const auto id = static_cast<std::uint32_t>(keys_.size());
  Key key;
  key.parent = parent;
  key.nameStart = static_cast<std::uint32_t>(names_.size());
  key.nameLength = static_cast<std::uint32_t>(name.size());
  names_.append(name);
  keys_.push_back(key);
  // Subkeys are chained in the order of their first line while indexing.
  chainNext_.push_back(kNone);
  chainLast_.push_back(kNone);
  if (keys_[parent].firstSubkey == kNone) {
    keys_[parent].firstSubkey = id;
  } else {
    chainNext_[chainLast_[parent]] = id;
  }
  chainLast_[parent] = id;
  ++keys_[parent].subkeyCount;
  if (keys_.size() * 2 > slots_.size()) {
    Grow();
  } else {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = NameHash(parent, name) & mask;
    while (slots_[i] != kNone) i = (i + 1) & mask;
    slots_[i] = id;
  }
  return id;
}

void RegistryHive::Index() {
  chainNext_.assign(1, kNone);
  chainLast_.assign(1, kNone);
  std::uint32_t current = kNone;
  std::size_t sectionBegin = 0;
  auto closeSection = [&](std::size_t end) {
    if (current == kNone || end <= sectionBegin) return;
    const auto at = static_cast<std::uint32_t>(sections_.size());
    sections_.push_back(Section{static_cast<std::uint32_t>(sectionBegin), static_cast<std::uint32_t>(end), kNone});
    Key& key = keys_[current];
    if (key.firstSection == kNone) {
      key.firstSection = at;
    } else {
      sections_[key.lastSection].next = at;
    }
    key.lastSection = at;
  };

  HiveLines reader(text_);
  std::size_t lineStart = reader.Offset();
  std::string_view line;
  while (reader.Next(line)) {
    line = TrimLeft(line);
    if (!line.empty() && line.front() == '[') {
      closeSection(lineStart);
      current = kNone;
      std::u16string units;
      std::vector<std::u16string_view> components;
      FileTime written = 0;
      if (ParseKeyPath(line, units, components, written)) {
        // Keys only implied by the path take the time of the line that
        // implied them, as Wine gives them when it loads the file.
        std::uint32_t key = 0;
        for (const std::u16string_view component : components) {
          bool created = false;
          key = Obtain(key, component, created);
          if (created) keys_[key].lastWrite = written;
        }
        keys_[key].lastWrite = written;
        current = key;
      }
      sectionBegin = reader.Offset();
    } else if (!line.empty() && line.front() == '#' && current != kNone) {
      // Marks are few and change the key itself; values are read when
      // they are asked for.
      if (line.starts_with("#time=")) {
        std::size_t pos = 6;
        std::uint64_t time = 0;
        if (ParseHexNumber(line, pos, 16, time) && IsBlank(line.substr(pos))) keys_[current].lastWrite = time;
      } else if (line.starts_with("#link") && IsBlank(line.substr(5))) {
        keys_[current].isLink = true;
      }
    }
    lineStart = reader.Offset();
  }
  closeSection(text_.size());

  // The subkeys of each key laid out together, in file order.
  subkeys_.reserve(keys_.size() - 1);
  for (Key& key : keys_) {
    std::uint32_t child = key.firstSubkey;
    key.firstSubkey = static_cast<std::uint32_t>(subkeys_.size());
    for (; child != kNone; child = chainNext_[child]) subkeys_.push_back(child);
  }
  chainNext_ = {};
  chainLast_ = {};
  names_.shrink_to_fit();
  keys_.shrink_to_fit();
  sections_.shrink_to_fit();
}

void RegistryHive::ReadValues(std::uint32_t id, std::optional<std::wstring_view> only,
                              const std::function<void(RegistryHiveValue&&)>& take) const {
  for (std::uint32_t at = keys_[id].firstSection; at != kNone; at = sections_[at].next) {
    const Section& section = sections_[at];
    // The reader runs over the whole text, so that a value continued onto a
    // key line is dropped as it is when the file is read in one go.
    HiveLines reader(text_, section.begin);
    std::string_view line;
    while (reader.Offset() < section.end && reader.Next(line)) {
      line = TrimLeft(line);
      if (line.empty() || (line.front() != '@' && line.front() != '"')) continue;
      RegistryHiveValue value;
      std::size_t pos = 0;
      if (!ParseValueName(line, value.name, pos)) continue;
      // The data of another value is not decoded: the lines that continue
      // it start with a digit or are blank, which this loop skips as well.
      if (only && !text::EqualsIgnoringAsciiCase(value.name, *only)) continue;
      if (ParseValueRest(line, pos, reader, value)) take(std::move(value));
    }
  }
}

std::size_t RegistryHiveKey::SubkeyCount() const { return hive->keys_[id].subkeyCount; }

RegistryHiveKey RegistryHiveKey::Subkey(std::size_t index) const {
  return hive->View(hive->subkeys_[hive->keys_[id].firstSubkey + index]);
}

std::optional<RegistryHiveKey> RegistryHiveKey::FindSubkey(std::wstring_view subkeyName) const {
  const std::uint32_t found = hive->Find(id, text::ToUtf16(subkeyName));
  if (found == RegistryHive::kNone) return std::nullopt;
  return hive->View(found);
}

std::vector<RegistryHiveValue> RegistryHiveKey::Values() const {
  std::vector<RegistryHiveValue> values;
  hive->ReadValues(id, std::nullopt, [&values](RegistryHiveValue&& value) {
    for (RegistryHiveValue& earlier : values) {
      if (text::EqualsIgnoringAsciiCase(earlier.name, value.name)) {
        earlier = std::move(value);
        return;
      }
    }
    values.push_back(std::move(value));
  });
  return values;
}

std::optional<RegistryHiveValue> RegistryHiveKey::FindValue(std::wstring_view valueName) const {
  std::optional<RegistryHiveValue> found;
  hive->ReadValues(id, valueName, [&found](RegistryHiveValue&& value) { found = std::move(value); });
  return found;
}

std::unique_ptr<RegistryHive> ParseRegistryHive(std::string text) {
  return std::make_unique<RegistryHive>(std::move(text));
}

}  // namespace platform::linux_backend
