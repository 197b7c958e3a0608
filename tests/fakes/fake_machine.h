// An in-memory registry, file tree and set of version resources, for the
// product collectors' tests.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/version_info.h"

namespace fakes {

// Writes each wchar_t as two bytes, low byte first, and drops any bits above the sixteenth. With
// terminator set it appends two zero bytes. For example, L"A" becomes 41 00 00 00, and L"A" with
// terminator false becomes 41 00.
inline std::vector<std::uint8_t> Utf16Le(const std::wstring& text, bool terminator = true) {
  std::vector<std::uint8_t> bytes;
  for (const wchar_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((c >> 8) & 0xFF));
  }
  if (terminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Keys are named by full paths ("HKLM\\SOFTWARE\\..."), looked up without
// regard to case; subkeys enumerate in the order they were added.
class FakeRegistry final : public platform::Registry {
 public:
  // Walks the path one backslash-separated part at a time and creates every prefix as a key. Each
  // new part is appended to its parent's children, so subkeys list in insertion order. For
  // example, "HKLM\\A\\B" creates "hklm", "hklm\\a" and "hklm\\a\\b", adds "A" under hklm and adds
  // "B" under hklm\\a.
  void AddKey(const std::wstring& path) {
    std::wstring walked;
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find(L'\\', start), path.size());
      const std::wstring parent = walked;
      // No separator goes before the first part. The stored child name keeps the caller's case,
      // while the map key is folded.
      walked += (walked.empty() ? L"" : L"\\") + path.substr(start, end - start);
      // Checking the folded prefix makes a repeated or differently cased path reuse the key it
      // already has. Without this check the child would be listed twice.
      if (!keys_.count(Fold(walked))) {
        keys_[Fold(walked)] = Key{};
        // The first part has no parent, so a root is never anyone's child.
        if (!parent.empty()) keys_[Fold(parent)].children.push_back(path.substr(start, end - start));
      }
      // Moves past the separator. After the last part, start exceeds the size and the loop ends.
      start = end + 1;
    }
  }
  // Stores the text as UTF-16LE bytes with a terminator, typed kRegSz.
  void SetText(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    SetBytes(key, name, Utf16Le(value), platform::kRegSz);
  }
  // Creates the key path first, so a value can be set without an earlier AddKey. Value names are
  // folded, so setting the same name in any case replaces the old value.
  void SetBytes(const std::wstring& key, const std::wstring& name, std::vector<std::uint8_t> bytes, std::uint32_t type) {
    AddKey(key);
    keys_[Fold(key)].values[Fold(name)] = {std::move(bytes), type};
  }
  // Counts handles opened and not yet closed. A test can check that every open was matched by a
  // CloseKey.
  int OpenHandles() const { return static_cast<int>(open_.size()); }
  std::wstring Place() const override { return L"the registry"; }

  // Prefixes the root name to the path. In the 32-bit view it also puts "WOW32:" in front, so
  // LocalMachine with "SOFTWARE\\X" looks up "WOW32:HKLM\\SOFTWARE\\X" and only finds keys added
  // under that spelling.
  long OpenKey(platform::RegistryRoot root, const std::wstring& path, platform::RegistryView view,
               platform::RegistryKey& key) override {
    std::wstring full = (root == platform::RegistryRoot::LocalMachine ? L"HKLM\\" : L"HKCU\\") + path;
    if (view == platform::RegistryView::Wow64_32) full = L"WOW32:" + full;
    return Open(full, key);
  }
  // Appends the path to the parent's stored full path. The view argument is ignored, so a subkey
  // keeps the view prefix its parent was opened with. An unknown or closed parent gives
  // kRegInvalidHandle.
  long OpenSubKey(platform::RegistryKey parent, const std::wstring& path, platform::RegistryView,
                  platform::RegistryKey& key) override {
    const auto it = open_.find(parent);
    if (it == open_.end()) return platform::kRegInvalidHandle;
    return Open(it->second + L"\\" + path, key);
  }
  // erase returns how many entries it removed, so closing the same handle twice fails the second
  // time.
  long CloseKey(platform::RegistryKey key) override {
    return open_.erase(key) ? platform::kRegSuccess : platform::kRegInvalidHandle;
  }
  // A name fits only when maxChars exceeds its length; a 5-character child needs maxChars of at
  // least 6. Each index gets a different lastWrite, counted up from a fixed base.
  long EnumKey(platform::RegistryKey key, std::uint32_t index, std::size_t maxChars, std::wstring& name,
               platform::FileTime& lastWrite) override {
    const auto it = open_.find(key);
    if (it == open_.end()) return platform::kRegInvalidHandle;
    // at() finds the key, because Open checked that it exists and keys are never removed.
    const Key& k = keys_.at(Fold(it->second));
    if (index >= k.children.size()) return platform::kRegNoMoreItems;
    if (k.children[index].size() >= maxChars) return platform::kRegMoreData;
    name = k.children[index];
    lastWrite = 0x01D9000000000000ull + index;
    return platform::kRegSuccess;
  }
  // data is cleared before the size check. A value larger than maxBytes therefore returns
  // kRegMoreData with data empty and type unchanged; a 10-byte value with maxBytes 8 is one such
  // case.
  long QueryValue(platform::RegistryKey key, const std::wstring& name, std::size_t maxBytes,
                  std::vector<std::uint8_t>& data, std::uint32_t& type) override {
    const auto it = open_.find(key);
    if (it == open_.end()) return platform::kRegInvalidHandle;
    const Key& k = keys_.at(Fold(it->second));
    const auto value = k.values.find(Fold(name));
    if (value == k.values.end()) return platform::kRegFileNotFound;
    data.clear();
    if (value->second.first.size() > maxBytes) return platform::kRegMoreData;
    data = value->second.first;
    type = value->second.second;
    return platform::kRegSuccess;
  }

 private:
  struct Key {
    std::vector<std::wstring> children;
    std::map<std::wstring, std::pair<std::vector<std::uint8_t>, std::uint32_t>> values;
  };
  static std::wstring Fold(const std::wstring& s) { return text::LowerAscii(s); }
  // Every call hands out a new handle, even for a key that is already open. The path is stored
  // unfolded, so OpenSubKey and EnumKey build on the caller's spelling.
  long Open(std::wstring full, platform::RegistryKey& key) {
    // The system accepts a path that ends in a backslash.
    while (!full.empty() && full.back() == L'\\') full.pop_back();
    if (!keys_.count(Fold(full))) return platform::kRegFileNotFound;
    key = nextHandle_++;
    open_[key] = full;
    return platform::kRegSuccess;
  }

  std::map<std::wstring, Key> keys_;
  std::map<platform::RegistryKey, std::wstring> open_;
  // Handles only increase from 0x100, so a closed handle is never reused.
  platform::RegistryKey nextHandle_ = 0x100;
};

// Returns the given lines in order, one per ReadLine. Once they run out it returns false on every
// later call.
class FakeTextFile final : public platform::TextFile {
 public:
  explicit FakeTextFile(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool ReadLine(std::string& line) override {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// Files by Windows path; a search lists the entries added under its folder,
// in the order they were added, whose names match the pattern's extension.
class FakeFileSystem final : public platform::FileSystem {
 public:
  // Entries keep the order they were added in, and duplicates are kept. The lines are what
  // OpenText later returns for this path.
  void AddFile(const std::wstring& path, std::vector<std::string> lines = {}) { entries_.push_back({path, false, std::move(lines)}); }
  void AddDirectory(const std::wstring& path) { entries_.push_back({path, true, {}}); }
  // searches and opened record every pattern and path asked for, in order, whether or not anything
  // matched.
  std::vector<std::wstring> searches;
  std::vector<std::wstring> opened;

  // Splits the pattern at its last backslash. The folder is compared without regard to case. Only
  // the wildcard text from its first dot onward is matched, as a name suffix, so a directory named
  // "y.dll" also matches. Paths are built from the pattern's own folder spelling:
  // "C:\\Apps\\*.dll" over an entry "c:\\apps\\Plugin.DLL" yields "C:\\Apps\\Plugin.DLL".
  std::vector<platform::FoundFile> Find(const std::wstring& pattern) override {
    searches.push_back(pattern);
    const std::size_t slash = pattern.rfind(L'\\');
    const std::wstring folder = text::LowerAscii(pattern.substr(0, slash));
    const std::wstring wildcard = text::LowerAscii(pattern.substr(slash + 1));
    const std::wstring extension = wildcard.substr(wildcard.find(L'.'));  // "*.dll" -> ".dll"
    std::vector<platform::FoundFile> found;
    for (const Entry& e : entries_) {
      const std::size_t cut = e.path.rfind(L'\\');
      const std::wstring name = e.path.substr(cut + 1);
      const std::wstring lower = text::LowerAscii(name);
      if (text::LowerAscii(e.path.substr(0, cut)) != folder) continue;
      // The length check comes first, so the compare offset never wraps below zero. compare
      // returns nonzero on a mismatch.
      if (lower.size() < extension.size() || lower.compare(lower.size() - extension.size(), extension.size(), extension)) continue;
      found.push_back({name, pattern.substr(0, slash) + L"\\" + name, e.directory});
    }
    return found;
  }
  std::unique_ptr<platform::TextFile> OpenText(const std::wstring& path) override {
    opened.push_back(path);
    for (const Entry& e : entries_) {
      // The first matching file wins, and directories are skipped. A copy of the lines is handed
      // out, so each open reads from the start.
      if (!e.directory && text::LowerAscii(e.path) == text::LowerAscii(path)) return std::make_unique<FakeTextFile>(e.lines);
    }
    return nullptr;
  }

 private:
  struct Entry {
    std::wstring path;
    bool directory;
    std::vector<std::string> lines;
  };
  std::vector<Entry> entries_;
};

// The version resource of one fake file.
struct FakeVersion {
  std::uint32_t fileVersionMS = 0;
  std::uint32_t fileVersionLS = 0;
  // false makes QueryTranslations return nothing.
  bool hasTranslation = true;
  platform::Translation translation{0x0409, 0x04B0};
  std::map<std::wstring, std::wstring> strings;  // full sub-block path -> text
};

// loaded records every path Load was asked for, found or not.
class FakeVersionResources final : public platform::VersionResources {
 public:
  std::map<std::wstring, FakeVersion> files;  // by lower-cased path
  std::vector<std::wstring> loaded;

  // A file with a version and texts under the usual English translation.
  void Add(const std::wstring& path, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
           const std::wstring& company, const std::wstring& copyright = L"") {
    FakeVersion v;
    v.fileVersionMS = (static_cast<std::uint32_t>(a) << 16) | b;
    v.fileVersionLS = (static_cast<std::uint32_t>(c) << 16) | d;
    // An empty text leaves the string out, so QueryString returns nothing for it.
    if (!company.empty()) v.strings[L"\\StringFileInfo\\040904b0\\CompanyName"] = company;
    if (!copyright.empty()) v.strings[L"\\StringFileInfo\\040904b0\\LegalCopyright"] = copyright;
    files[text::LowerAscii(path)] = v;
  }

  std::unique_ptr<platform::VersionBlock> Load(const std::wstring& path) override {
    loaded.push_back(path);
    const auto it = files.find(text::LowerAscii(path));
    if (it == files.end()) return nullptr;
    // The block holds its own copy of the version. Changing files afterwards does not alter a
    // block already loaded.
    return std::make_unique<Block>(it->second);
  }

 private:
  class Block final : public platform::VersionBlock {
   public:
    explicit Block(FakeVersion v) : v_(std::move(v)) {}
    std::optional<platform::FixedFileInfo> QueryFixed() const override {
      platform::FixedFileInfo fixed;
      fixed.signature = 0xFEEF04BD;
      fixed.fileVersionMS = v_.fileVersionMS;
      fixed.fileVersionLS = v_.fileVersionLS;
      return fixed;
    }
    std::optional<std::vector<platform::Translation>> QueryTranslations() const override {
      if (!v_.hasTranslation) return std::nullopt;
      return std::vector<platform::Translation>{v_.translation};
    }
    // Scans every string and compares the full sub-block path case-insensitively. A caller must
    // ask with the translation part spelled as stored.
    std::optional<std::wstring> QueryString(const std::wstring& subBlock) const override {
      for (const auto& [key, value] : v_.strings) {
        if (text::LowerAscii(key) == text::LowerAscii(subBlock)) return value;
      }
      return std::nullopt;
    }

   private:
    FakeVersion v_;
  };
};

}  // namespace fakes
