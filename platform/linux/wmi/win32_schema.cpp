#include "platform/linux/wmi/win32_schema.h"

#include <algorithm>
#include <cstdlib>

namespace platform::linux_backend::wmi {

namespace {

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The order the tables are sorted in: by the name in lower case.
int CompareFolded(std::wstring_view a, std::wstring_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const wchar_t x = Lower(a[i]);
    const wchar_t y = Lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename Entry>
const Entry* FindFolded(std::span<const Entry> table, std::wstring_view name) {
  const auto found = std::lower_bound(table.begin(), table.end(), name, [](const Entry& entry, std::wstring_view key) {
    return CompareFolded(entry.name, key) < 0;
  });
  if (found == table.end() || CompareFolded(found->name, name) != 0) return nullptr;
  return &*found;
}

}  // namespace

std::span<const ClassSpec> Win32Classes() { return {kWin32Classes, kWin32ClassCount}; }

const ClassSpec* FindClass(std::span<const ClassSpec> schema, std::wstring_view name) {
  // The generated table is sorted; a schema made for a test need not be.
  if (schema.data() == kWin32Classes) return FindFolded(schema, name);
  const auto found = std::find_if(schema.begin(), schema.end(),
                                  [&](const ClassSpec& spec) { return CompareFolded(spec.name, name) == 0; });
  return found == schema.end() ? nullptr : &*found;
}

const ClassSpec& Win32Class(std::wstring_view name) {
  const ClassSpec* found = FindClass(Win32Classes(), name);
  if (found == nullptr || found->name != name) std::abort();
  return *found;
}

std::vector<std::wstring_view> Derivation(const ClassSpec& spec) {
  const std::span<const SuperclassLink> links(kSuperclasses, kSuperclassCount);
  std::vector<std::wstring_view> chain;
  std::wstring_view next = spec.superclass;
  // The documented chains are short; the bound keeps a loop in the data
  // from hanging the engine.
  while (!next.empty() && chain.size() < 32) {
    chain.push_back(next);
    const SuperclassLink* link = FindFolded(links, next);
    next = link == nullptr ? std::wstring_view() : link->superclass;
  }
  return chain;
}

}  // namespace platform::linux_backend::wmi
