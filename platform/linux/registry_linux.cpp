#include "platform/linux/registry_linux.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/linux/file_descriptor.h"
#include "base/text.h"
#include "base/utf.h"

namespace platform::linux_backend {

namespace {

constexpr std::uint32_t kRegLink = 6;
// Links that lead to links are followed this many times; a longer chain is
// taken for a loop.
constexpr int kMaxLinkHops = 32;
// A fresh prefix's machine hive has 2 to 3 MB; a file far beyond any real one
// is not loaded rather than let it exhaust the memory.
constexpr std::uintmax_t kMaxHiveBytes = 256u << 20;

// The names of a path; runs of backslashes separate as one, as the registry
// takes them.
std::vector<std::wstring> SplitComponents(const std::wstring& path) {
  std::vector<std::wstring> components;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    if (end > start) components.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// What a 32-bit program sees as HKLM\Software\X lives in
// HKLM\Software\Wow6432Node\X; a path that names Wow6432Node itself is taken
// as written.
void RedirectTo32BitView(std::vector<std::wstring>& path) {
  if (path.size() >= 2 && text::LowerAscii(path[0]) == L"software" && text::LowerAscii(path[1]) != L"wow6432node") {
    path.insert(path.begin() + 1, L"Wow6432Node");
  }
}

// The path below the machine's root that a link key stands for. Wine writes
// machine links as "\Registry\Machine\..."; any other target is not one this
// hive can answer.
bool MachineLinkTarget(const RegistryHiveKey& link, std::vector<std::wstring>& target) {
  const std::optional<RegistryHiveValue> value = link.FindValue(L"SymbolicLinkValue");
  if (!value || value->type != kRegLink) return false;
  target = SplitComponents(text::FromUtf16Le(value->data));
  if (target.size() < 2 || text::LowerAscii(target[0]) != L"registry" || text::LowerAscii(target[1]) != L"machine") {
    return false;
  }
  target.erase(target.begin(), target.begin() + 2);
  return true;
}

// Walks `path` from the hive's root, following links as opening a key does,
// and leaves in `path` the names of the key actually reached.
std::optional<RegistryHiveKey> Resolve(const RegistryHive& hive, bool machine, std::vector<std::wstring>& path) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    std::optional<RegistryHiveKey> node = hive.Root();
    std::size_t i = 0;
    for (; i < path.size(); ++i) {
      node = node->FindSubkey(path[i]);
      if (!node) return std::nullopt;
      if (node->isLink) break;
      path[i] = node->name;
    }
    if (i == path.size()) return node;
    std::vector<std::wstring> target;
    if (!machine || !MachineLinkTarget(*node, target)) return std::nullopt;
    target.insert(target.end(), std::make_move_iterator(path.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                  std::make_move_iterator(path.end()));
    path = std::move(target);
  }
  return std::nullopt;
}

// The whole text of a hive file; nothing when it is missing, unreadable or far
// beyond any real hive. An empty file is an empty hive, not a missing one.
std::optional<std::string> ReadHiveText(const std::filesystem::path& file) {
  return ReadRegularFile(file, kMaxHiveBytes);
}

std::wstring ReadFailureReason(int error) {
  if (error == EINVAL) return L"it is not a regular file";
  if (error == EFBIG) return L"it is larger than any real registry file (" + std::to_wstring(kMaxHiveBytes >> 20) + L" MB)";
  return text::FromUtf8(std::error_code(error, std::generic_category()).message());
}

// The length the system gives a name: UTF-16 code units.
std::size_t Utf16Length(const std::wstring& name) {
  std::size_t units = name.size();
  for (const wchar_t c : name) {
    if (static_cast<std::uint32_t>(c) > 0xFFFF) ++units;
  }
  return units;
}

}  // namespace

std::filesystem::path FindWinePrefix() {
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') return prefix;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".wine";
  }
  return {};
}

WineRegistry::WineRegistry(std::filesystem::path prefix, Incidents* incidents)
    : prefix_(std::move(prefix)), incidents_(incidents) {}

WineRegistry::WineRegistry(std::unique_ptr<RegistryHive> machine, std::unique_ptr<RegistryHive> user)
    : incidents_(nullptr) {
  machine_.loaded = true;
  machine_.hive = std::move(machine);
  user_.loaded = true;
  user_.hive = std::move(user);
}

std::wstring WineRegistry::Place() const {
  return prefix_.empty() ? L"a Wine prefix (neither WINEPREFIX nor HOME is set)"
                         : L"the Wine prefix " + text::FromUtf8(prefix_.native());
}

WineRegistry::Hive& WineRegistry::HiveOf(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? machine_ : user_;
}

const RegistryHive* WineRegistry::Loaded(RegistryRoot root) {
  Hive& hive = HiveOf(root);
  if (!hive.loaded) {
    hive.loaded = true;
    if (!prefix_.empty()) {
      const std::filesystem::path file = prefix_ / hive.fileName;
      if (std::optional<std::string> text = ReadHiveText(file)) {
        hive.hive = ParseRegistryHive(std::move(*text));
      } else if (incidents_ != nullptr) {
        incidents_->Add(L"registry", L"unreadable", L"cannot read " + text::FromUtf8(file.native()) + L": " + ReadFailureReason(errno));
      }
    }
  }
  return hive.hive.get();
}

const WineRegistry::OpenedKey* WineRegistry::Find(RegistryKey key) const {
  if (key == kNoKey || key > opened_.size() || !opened_[key - 1]) return nullptr;
  return &*opened_[key - 1];
}

long WineRegistry::Open(RegistryRoot root, std::vector<std::wstring> path, RegistryKey& key) {
  const RegistryHive* hive = Loaded(root);
  if (hive == nullptr) return kRegFileNotFound;
  const bool machine = root == RegistryRoot::LocalMachine;
  std::optional<RegistryHiveKey> node = Resolve(*hive, machine, path);
  if (!node) return kRegFileNotFound;
  std::size_t slot = 0;
  while (slot < opened_.size() && opened_[slot]) ++slot;
  if (slot == opened_.size()) opened_.emplace_back();
  opened_[slot] = OpenedKey{root, std::move(*node), std::move(path)};
  key = slot + 1;
  return kRegSuccess;
}

long WineRegistry::OpenKey(RegistryRoot root, const std::wstring& path, RegistryView view, RegistryKey& key) {
  key = kNoKey;
  // The system refuses a path that starts at a separator.
  if (!path.empty() && path.front() == L'\\') return kRegFileNotFound;
  std::vector<std::wstring> components = SplitComponents(path);
  if (root == RegistryRoot::LocalMachine && view == RegistryView::Wow64_32) RedirectTo32BitView(components);
  return Open(root, std::move(components), key);
}

long WineRegistry::OpenSubKey(RegistryKey parent, const std::wstring& path, RegistryView view, RegistryKey& key) {
  key = kNoKey;
  const OpenedKey* base = Find(parent);
  if (base == nullptr) return kRegInvalidHandle;
  if (!path.empty() && path.front() == L'\\') return kRegFileNotFound;
  std::vector<std::wstring> components = base->path;
  for (std::wstring& name : SplitComponents(path)) components.push_back(std::move(name));
  // A key below Software already lies in one view or the other; only a walk
  // that passes through Software itself is redirected, as the system does.
  if (base->root == RegistryRoot::LocalMachine && view == RegistryView::Wow64_32 && base->path.size() <= 1) {
    RedirectTo32BitView(components);
  }
  return Open(base->root, std::move(components), key);
}

long WineRegistry::CloseKey(RegistryKey key) {
  if (Find(key) == nullptr) return kRegInvalidHandle;
  opened_[key - 1].reset();
  while (!opened_.empty() && !opened_.back()) opened_.pop_back();
  return kRegSuccess;
}

long WineRegistry::EnumKey(RegistryKey key, std::uint32_t index, std::size_t maxChars, std::wstring& name,
                           FileTime& lastWrite) {
  const OpenedKey* opened = Find(key);
  if (opened == nullptr) return kRegInvalidHandle;
  if (index >= opened->node.SubkeyCount()) return kRegNoMoreItems;
  const RegistryHiveKey subkey = opened->node.Subkey(index);
  if (Utf16Length(subkey.name) >= maxChars) {
    name.clear();
    return kRegMoreData;
  }
  name = subkey.name;
  lastWrite = subkey.lastWrite;
  return kRegSuccess;
}

long WineRegistry::QueryValue(RegistryKey key, const std::wstring& name, std::size_t maxBytes,
                              std::vector<std::uint8_t>& data, std::uint32_t& type) {
  data.clear();
  const OpenedKey* opened = Find(key);
  if (opened == nullptr) return kRegInvalidHandle;
  const std::optional<RegistryHiveValue> value = opened->node.FindValue(name);
  if (!value) return kRegFileNotFound;
  type = value->type;
  if (value->data.size() > maxBytes) return kRegMoreData;
  data = value->data;
  return kRegSuccess;
}

}  // namespace platform::linux_backend
