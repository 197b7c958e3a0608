// The parsed form of one of Wine's registry files (system.reg, user.reg): a
// tree of keys whose values hold the bytes Windows would store for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace platform::linux_backend {

struct RegistryHiveValue {
  std::wstring name;  // empty: the key's default value
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

class RegistryHive;

// One key of a hive, as a view that holds its name and marks; the hive must
// outlive it. Names are kept as written; lookups ignore the case of A-Z
// only, as the registry does.
struct RegistryHiveKey {
  const RegistryHive* hive = nullptr;
  std::uint32_t id = 0;
  std::wstring name;
  FileTime lastWrite = 0;
  // The file marks a symbolic link: its "SymbolicLinkValue" names the key
  // that opening it reaches.
  bool isLink = false;

  // Subkeys in file order, which is the order in which they are enumerated.
  std::size_t SubkeyCount() const;
  RegistryHiveKey Subkey(std::size_t index) const;
  std::optional<RegistryHiveKey> FindSubkey(std::wstring_view subkeyName) const;
  // Values in file order; a later value of the same name (ignoring case)
  // replaces an earlier one in its place.
  std::vector<RegistryHiveValue> Values() const;
  std::optional<RegistryHiveValue> FindValue(std::wstring_view valueName) const;
};

// A registry file, kept as its text with a compact index of its keys: a few
// dozen bytes a key besides its name. Values are read from the text when
// they are asked for, since a lookup asks for few of a hive's millions.
class RegistryHive {
 public:
  // Indexes the text of a registry file. Lines that cannot be understood are
  // skipped, and so are the values below a key line that cannot be
  // understood.
  explicit RegistryHive(std::string text);
  RegistryHive(const RegistryHive&) = delete;
  RegistryHive& operator=(const RegistryHive&) = delete;

  // The unnamed key above all others.
  RegistryHiveKey Root() const { return View(0); }

 private:
  friend struct RegistryHiveKey;
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;

  struct Key {
    FileTime lastWrite = 0;
    std::uint32_t parent = kNone;
    std::uint32_t nameStart = 0;  // in names_
    std::uint32_t nameLength = 0;
    // The stretches of lines below the key's lines in the file, chained.
    std::uint32_t firstSection = kNone;
    std::uint32_t lastSection = kNone;
    // While indexing, the first subkey, the others chained from it in file
    // order; then where the subkeys are laid out in subkeys_.
    std::uint32_t firstSubkey = kNone;
    std::uint32_t subkeyCount = 0;
    bool isLink = false;
  };
  struct Section {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t next = kNone;
  };

  RegistryHiveKey View(std::uint32_t id) const;
  std::u16string_view NameOf(std::uint32_t id) const;
  std::uint32_t Find(std::uint32_t parent, std::u16string_view name) const;
  std::uint32_t Obtain(std::uint32_t parent, std::u16string_view name, bool& created);
  void Grow();
  void Index();
  // The values of a key in file order, or only those of one name.
  void ReadValues(std::uint32_t id, std::optional<std::wstring_view> only,
                  const std::function<void(RegistryHiveValue&&)>& take) const;

  std::string text_;
  std::vector<Key> keys_;
  std::u16string names_;
  std::vector<Section> sections_;
  std::vector<std::uint32_t> subkeys_;
  // Only while indexing: the next subkey of the same key, and each key's
  // last subkey so far.
  std::vector<std::uint32_t> chainNext_;
  std::vector<std::uint32_t> chainLast_;
  // Open addressing over (parent, name without case) to key ids.
  std::vector<std::uint32_t> slots_;
};

// The registry allows keys 512 levels deep; deeper key lines are refused so
// that no walk or destruction of the tree can recurse without bound.
inline constexpr std::size_t kMaxHiveDepth = 512;

// The 100-nanosecond count since 1601 of a Unix time in seconds.
FileTime FileTimeFromUnix(std::uint64_t seconds);

// The hive of a registry file's text.
std::unique_ptr<RegistryHive> ParseRegistryHive(std::string text);

}  // namespace platform::linux_backend
