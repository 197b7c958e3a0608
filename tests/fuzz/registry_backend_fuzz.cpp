// Fuzzes the registry backend over a parsed registry file, as the program
// opens keys and reads values: registry_hive_fuzz holds the tree to its
// promises, and this target holds the backend to answering from the tree.
// Breadth first from the root, the first keys open through the backend by
// the names it enumerates, enumerate as the tree lists them, answer their
// last value (and "more data" when the buffer is one byte short), and close
// once; opening a few links follows them. Each open resolves its path from
// the root and each link is followed up to 32 times, so the keys and links
// asked are bounded, and the work stays linear in the input.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/registry_hive.h"
#include "platform/linux/registry_linux.h"

namespace {

using namespace platform;
using platform::linux_backend::RegistryHiveKey;
using platform::linux_backend::RegistryHiveValue;

constexpr std::size_t kKeysThroughBackend = 32;
// Opening a link follows it up to 32 times when links lead to links, reading
// the link's values each time: a few links an input exercise that.
constexpr std::size_t kLinksThroughBackend = 4;

struct Budget {
  std::size_t keys = 0;
  std::size_t links = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

// A key of the tree and the backend's handle for it.
struct Visit {
  RegistryHiveKey node;
  RegistryKey key;
  std::size_t depth;
};

void CheckValues(Registry& registry, const Visit& visit) {
  const std::vector<RegistryHiveValue> values = visit.node.Values();
  if (values.empty()) return;
  const RegistryHiveValue* last = &values.back();
  std::vector<std::uint8_t> data;
  std::uint32_t type = 0;
  Check(registry.QueryValue(visit.key, last->name, SIZE_MAX, data, type) == kRegSuccess && data == last->data &&
        type == last->type);
  text::FromUtf16Le(data);
  if (!last->data.empty()) {
    std::vector<std::uint8_t> cut{1};
    Check(registry.QueryValue(visit.key, last->name, last->data.size() - 1, cut, type) == kRegMoreData &&
          cut.empty());
  }
}

// Opens the child through the backend while the budget lasts; kNoKey once it
// does not, and for a link, whose handle stands for its target.
RegistryKey OpenThroughBackend(Registry& registry, const Visit& visit, const RegistryHiveKey& child,
                               Budget& budget) {
  if (budget.keys >= kKeysThroughBackend) return kNoKey;
  if (child.isLink && budget.links++ >= kLinksThroughBackend) return kNoKey;
  ++budget.keys;
  // The 32-bit view redirects only below the machine's Software key.
  if (visit.depth <= 1) {
    RegistryKey other = kNoKey;
    if (registry.OpenSubKey(visit.key, child.name, RegistryView::Wow64_32, other) == kRegSuccess) {
      Check(registry.CloseKey(other) == kRegSuccess);
    }
  }
  RegistryKey key = kNoKey;
  const long status = registry.OpenSubKey(visit.key, child.name, RegistryView::Native, key);
  if (!child.isLink) Check(status == kRegSuccess);
  if (status == kRegSuccess && child.isLink) {
    Check(registry.CloseKey(key) == kRegSuccess);
    return kNoKey;
  }
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = linux_backend::ParseRegistryHive(std::string(reinterpret_cast<const char*>(data), size));
  const linux_backend::RegistryHive& hive = *parsed;
  linux_backend::WineRegistry registry(std::move(parsed), nullptr);

  RegistryKey rootKey = kNoKey;
  Check(registry.OpenKey(RegistryRoot::LocalMachine, L"", RegistryView::Native, rootKey) == kRegSuccess);
  Budget budget;
  // Breadth first, so that the keys asked are the shallow ones every path
  // goes through.
  std::vector<Visit> pending{{hive.Root(), rootKey, 0}};
  for (std::size_t next = 0; next < pending.size(); ++next) {
    const Visit visit = pending[next];
    CheckValues(registry, visit);
    const std::size_t count = visit.node.SubkeyCount();
    for (std::uint32_t i = 0; i < count; ++i) {
      const RegistryHiveKey child = visit.node.Subkey(i);
      std::wstring name;
      FileTime lastWrite = 0;
      Check(registry.EnumKey(visit.key, i, 1u << 20, name, lastWrite) == kRegSuccess && name == child.name &&
            lastWrite == child.lastWrite);
      const RegistryKey key = OpenThroughBackend(registry, visit, child, budget);
      if (key != kNoKey) pending.push_back({child, key, visit.depth + 1});
    }
    std::wstring name;
    FileTime lastWrite = 0;
    Check(registry.EnumKey(visit.key, static_cast<std::uint32_t>(count), 1u << 20, name, lastWrite) ==
          kRegNoMoreItems);
    Check(registry.CloseKey(visit.key) == kRegSuccess);
    Check(registry.CloseKey(visit.key) == kRegInvalidHandle);
  }
  return 0;
}
