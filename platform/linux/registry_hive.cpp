/*
 * Keeps a registry file's text and indexes it once, in the constructor, so that keys are found
 * without reparsing. Index walks the lines, and Obtain adds one key per path component to keys_
 * and names_ and to the slots_ hash table. Each key line's following lines are recorded as a
 * section, and a key's subkeys end up laid out together in subkeys_. RegistryHiveKey is a view
 * that holds a hive and a key id. Values are parsed only on request, by ReadValues, which rescans
 * the key's sections.
 */
#include "platform/linux/registry_hive.h"

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/registry_file_lines.h"

namespace platform::linux_backend {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTimeSeconds = 11644473600ull;
constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000ull;

// Only A-Z are folded; SameName and NameHash both use it, so names that differ only in ASCII case
// land in the same slot and compare equal.
char16_t LowerUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerUnit(a[i]) != LowerUnit(b[i])) return false;
  }
  return true;
}

// 64-bit FNV-1a over the folded units, seeded with the parent id so one name under two parents
// probes differently; the final shift mixes high bits into the low bits the mask keeps.
std::uint64_t NameHash(std::uint32_t parent, std::u16string_view name) {
  std::uint64_t hash = 1469598103934665603ull ^ parent;
  for (const char16_t c : name) {
    hash ^= LowerUnit(c);
    hash *= 1099511628211ull;
  }
  return hash ^ (hash >> 29);
}


}  // namespace

// For example, Unix time 0 gives 11644473600 × 10^7 = 116444736000000000 ticks.
FileTime FileTimeFromUnix(std::uint64_t seconds) {
  return (seconds + kUnixEpochInFileTimeSeconds) * kFileTimeTicksPerSecond;
}

// Id 0 is the root, with no parent and an empty name; when indexing is skipped, the hive is the
// root alone and Find answers kNone.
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

// Linear probing that stops at the first empty slot; this relies on Grow keeping the size a power
// of two and the table at most half full.
std::uint32_t RegistryHive::Find(std::uint32_t parent, std::u16string_view name) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = NameHash(parent, name) & mask; slots_[i] != kNone; i = (i + 1) & mask) {
    const std::uint32_t id = slots_[i];
    if (keys_[id].parent == parent && SameName(NameOf(id), name)) return id;
  }
  return kNone;
}

// The root is not reinserted because it is nobody's child; keys_ already holds any key being
// added, so it is placed here too.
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
    // A parent with a first subkey has had chainLast_ set by that same step, so the index is
    // valid.
    chainNext_[chainLast_[parent]] = id;
  }
  chainLast_[parent] = id;
  ++keys_[parent].subkeyCount;
  // Keeps the load at or below half: with 64 slots, the 33rd entry in keys_ makes 66 > 64 and
  // doubles the table to 128. The first key added finds slots_ empty and grows it to 64.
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
  // Records the lines in [sectionBegin, end) under the current key; a key written on several key
  // lines gets several sections, chained in file order.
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
      // On a path that is not understood, current stays kNone, so the lines up to the next key
      // line belong to no key.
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
        // The hex number is taken as the FileTime itself; anything other than blanks after it
        // leaves the time unchanged.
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
  // This turns firstSubkey from a chain head into an offset. For example, if the root's subkeys
  // are 1 and 2 and key 1's subkey is 3, subkeys_ becomes [1, 2, 3], with offsets 0 for the root
  // and 2 for key 1. A key with no subkeys gets the current size and a count of 0.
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
    // Only the start of a line must lie inside the section; ParseValueRest may read continuation
    // lines past its end.
    while (reader.Offset() < section.end && reader.Next(line)) {
      line = TrimLeft(line);
      if (line.empty() || (line.front() != '@' && line.front() != '"')) continue;
      RegistryHiveValue value;
      std::size_t pos = 0;
      if (!ParseValueName(line, value.name, pos)) continue;
      // The data of another value is not decoded: the lines that continue
      // it start with a digit or are blank, which this loop skips as well.
      if (only && !text::EqualsIgnoringAsciiCase(value.name, *only)) continue;
      // Continuation lines are consumed from the same reader, so the loop resumes after them.
      if (ParseValueRest(line, pos, reader, value)) take(std::move(value));
    }
  }
}

std::size_t RegistryHiveKey::SubkeyCount() const { return hive->keys_[id].subkeyCount; }

// The index must be below SubkeyCount; it is not checked here.
RegistryHiveKey RegistryHiveKey::Subkey(std::size_t index) const {
  return hive->View(hive->subkeys_[hive->keys_[id].firstSubkey + index]);
}

std::optional<RegistryHiveKey> RegistryHiveKey::FindSubkey(std::wstring_view subkeyName) const {
  // Names are stored as UTF-16, so the query is converted before hashing.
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
  // Each match overwrites the previous one, so the last value of that name in the file wins.
  hive->ReadValues(id, valueName, [&found](RegistryHiveValue&& value) { found = std::move(value); });
  return found;
}

std::unique_ptr<RegistryHive> ParseRegistryHive(std::string text) {
  return std::make_unique<RegistryHive>(std::move(text));
}

}  // namespace platform::linux_backend
