// Fuzzes the registry file parser. The bytes are indexed once, as a prefix's
// system.reg, and the walk holds the tree to the promises the program relies
// on; each check reads what the index holds or one key's lines, so the work
// grows with the input alone:
// - a key listed by its parent is found by that name in another case, and is
//   that key, so no two subkeys of a key share a name, whatever the units of
//   their names;
// - the values listed have different names, and the last of them is found by
//   its name in another case with its own type and bytes;
// - no key lies deeper than the registry allows.
// registry_backend_fuzz asks the same tree through the registry backend.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/linux/registry_hive.h"

namespace {

using platform::linux_backend::RegistryHiveKey;
using platform::linux_backend::RegistryHiveValue;

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckValues(const RegistryHiveKey& key) {
  const std::vector<RegistryHiveValue> values = key.Values();
  std::set<std::wstring> names;
  for (const RegistryHiveValue& value : values) Check(names.insert(text::LowerAscii(value.name)).second);
  if (values.empty()) return;
  const RegistryHiveValue& last = values.back();
  const std::optional<RegistryHiveValue> found = key.FindValue(text::UpperAscii(last.name));
  Check(found && found->name == last.name && found->data == last.data && found->type == last.type);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto hive =
      platform::linux_backend::ParseRegistryHive(std::string(reinterpret_cast<const char*>(data), size));
  struct Visit {
    RegistryHiveKey node;
    std::size_t depth;
  };
  std::vector<Visit> pending{{hive->Root(), 0}};
  while (!pending.empty()) {
    const Visit visit = pending.back();
    pending.pop_back();
    Check(visit.depth <= platform::linux_backend::kMaxHiveDepth);
    CheckValues(visit.node);
    for (std::size_t i = 0; i < visit.node.SubkeyCount(); ++i) {
      RegistryHiveKey child = visit.node.Subkey(i);
      const std::optional<RegistryHiveKey> found = visit.node.FindSubkey(text::UpperAscii(child.name));
      Check(found && found->id == child.id && found->name == child.name);
      pending.push_back({std::move(child), visit.depth + 1});
    }
  }
  return 0;
}
