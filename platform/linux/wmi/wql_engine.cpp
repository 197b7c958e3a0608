/*
 * Answers a WQL statement in steps: parse it, find its class in the schema, resolve every named
 * property against the class's properties plus the system properties, then read the class's
 * source, drop array values, keep the instances the condition satisfies and give the requested
 * property of each. The kept instances are held in last_ so that the same statement asked again
 * within kSnapshotLife, for another property, reuses them instead of reading the source again.
 * Costly properties are read only when the condition or the requested property needs them, and
 * system properties are added only when one is asked or tested.
 */
#include "platform/linux/wmi/wql_engine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/wmi/win32_schema.h"
#include "platform/linux/wmi/wql.h"

namespace platform::linux_backend::wmi {

namespace {

// Serves both as __NAMESPACE and as the middle part of __PATH.
constexpr wchar_t kNamespace[] = L"root\\cimv2";

// The properties every instance has beside its class's own.
constexpr PropertySpec kSystemProperties[] = {
    {L"__GENUS", CimType::SInt32},          {L"__CLASS", CimType::String},
    {L"__SUPERCLASS", CimType::String},     {L"__DYNASTY", CimType::String},
    {L"__RELPATH", CimType::String},        {L"__PROPERTY_COUNT", CimType::SInt32},
    {L"__DERIVATION", CimType::String, true}, {L"__SERVER", CimType::String},
    {L"__NAMESPACE", CimType::String},      {L"__PATH", CimType::String},
};

// A refusal carries WmiFailure::Query and the reason, with no values.
WmiAnswer Refused(std::wstring reason) { return WmiAnswer{WmiFailure::Query, std::move(reason), {}}; }

// Any name longer than two characters that starts with two underscores counts, which covers every
// name in kSystemProperties.
bool IsSystemProperty(const std::wstring& name) { return name.size() > 2 && name[0] == L'_' && name[1] == L'_'; }

// The class's spelling of `requested` when the statement selects it and the
// class has it.
std::optional<std::wstring> SelectedProperty(const WqlStatement& statement,
                                             const std::vector<PropertySpec>& properties,
                                             const std::wstring& requested) {
  // The class's property is found without regard to case.
  const std::wstring wanted = text::LowerAscii(requested);
  for (const PropertySpec& spec : properties) {
    const std::wstring name(spec.name);
    if (text::LowerAscii(name) != wanted) continue;
    if (statement.selectAll) return name;
    for (const std::wstring& selected : statement.selected) {
      // This comparison is exact because ResolveProperties has already rewritten the selected
      // names to the class's spelling. A property the class lacks and one the statement does not
      // select both give nothing, which Answer turns into an answer with no values.
      if (selected == name) return name;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// A key's value as an object path writes it: text quoted with its
// backslashes and quotes escaped, numbers bare, booleans as TRUE or FALSE.
std::optional<std::wstring> PathValue(const WmiValue& value) {
  switch (value.type) {
    case WmiValue::Type::String: {
      std::wstring quoted = L"\"";
      for (const wchar_t c : value.text) {
        if (c == L'\\' || c == L'"') quoted += L'\\';
        quoted += c;
      }
      return quoted + L"\"";
    }
    case WmiValue::Type::Integer: return std::to_wstring(value.integer);
    case WmiValue::Type::Boolean: return std::wstring(value.boolean ? L"TRUE" : L"FALSE");
    // Reals, NULL and any other type have no path form, so an instance with such a key has no
    // path.
    default: return std::nullopt;
  }
}

// The instance's path relative to its namespace: "Class=@" for a singleton,
// else the class and its keys in the order of their names. NULL when the
// instance lacks a key's value, or the class has no key.
std::optional<std::wstring> RelativePath(const ClassSpec& spec, const Instance& instance) {
  const std::wstring name(spec.name);
  if (spec.singleton) return name + L"=@";
  std::vector<std::wstring> keys;
  for (const PropertySpec& property : spec.properties) {
    if (property.key) keys.emplace_back(property.name);
  }
  // A class that is not a singleton and has no key property has no path at all.
  if (keys.empty()) return std::nullopt;
  // Keys are ordered by their lower-case names, not by the schema's order: keys Name and DeviceID
  // of a class Disk give Disk.DeviceID="a",Name="b".
  std::sort(keys.begin(), keys.end(),
            [](const std::wstring& a, const std::wstring& b) { return text::LowerAscii(a) < text::LowerAscii(b); });
  std::wstring path = name;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto held = instance.find(keys[i]);
    // One missing key, or one whose value has no path form, makes the whole path NULL rather than
    // a partial one.
    if (held == instance.end()) return std::nullopt;
    const std::optional<std::wstring> value = PathValue(held->second);
    if (!value) return std::nullopt;
    path += (i == 0 ? L"." : L",") + keys[i] + L"=" + *value;
  }
  return path;
}

void AddSystemProperties(const ClassSpec& spec, const std::wstring& server, Instance& instance) {
  // Derivation lists the superclass first, so its last element is the topmost ancestor, used as
  // __DYNASTY; a class with no derivation is its own dynasty.
  const std::vector<std::wstring_view> derivation = Derivation(spec);
  instance[L"__GENUS"] = WmiValue::Integer(2);  // an instance, not a class
  instance[L"__CLASS"] = WmiValue::String(std::wstring(spec.name));
  instance[L"__SUPERCLASS"] =
      spec.superclass.empty() ? WmiValue::Null() : WmiValue::String(std::wstring(spec.superclass));
  instance[L"__DYNASTY"] = WmiValue::String(std::wstring(derivation.empty() ? spec.name : derivation.back()));
  // Counts the class's own properties only, without the system ones.
  instance[L"__PROPERTY_COUNT"] = WmiValue::Integer(static_cast<std::int64_t>(spec.properties.size()));
  instance[L"__SERVER"] = WmiValue::String(server);
  instance[L"__NAMESPACE"] = WmiValue::String(kNamespace);
  const std::optional<std::wstring> relative = RelativePath(spec, instance);
  instance[L"__RELPATH"] = relative ? WmiValue::String(*relative) : WmiValue::Null();
  // __RELPATH and __PATH are NULL together; otherwise __PATH is the server, namespace and relative
  // path, e.g. \\.\root\cimv2:Class=@ for a singleton when the server is ".".
  instance[L"__PATH"] = relative ? WmiValue::String(L"\\\\" + server + L"\\" + kNamespace + L":" + *relative)
                                 : WmiValue::Null();
}

}  // namespace

WqlEngine::WqlEngine(std::span<const ClassSpec> schema, InstanceSources sources)
    : schema_(schema), sources_(std::move(sources)) {}

// The statement comes from config.xml and the sources read the machine;
// whatever goes wrong inside (memory, a reader's fault) becomes a refused
// query rather than an exception in the caller.
WmiAnswer WqlEngine::Query(const std::wstring& statement, const std::wstring& property) {
  // Only exceptions derived from std::exception are caught; their UTF-8 message becomes part of
  // the reason.
  try {
    return Answer(statement, property);
  } catch (const std::exception& failure) {
    return Refused(L"reading the machine failed: " + text::FromUtf8(failure.what()));
  }
}

std::wstring WqlEngine::Server() const {
  // The first instance whose Name is text gives the server name; without a source or such an
  // instance the name is ".". This reads every instance of Win32_ComputerSystem, so Answer calls
  // it only when a system property is asked or tested.
  const auto source = sources_.find(std::wstring_view(L"Win32_ComputerSystem"));
  if (source != sources_.end()) {
    for (const Instance& instance : source->second->Instances()) {
      const auto name = instance.find(L"Name");
      if (name != instance.end() && name->second.type == WmiValue::Type::String) return name->second.text;
    }
  }
  return L".";
}

WmiAnswer WqlEngine::Answer(const std::wstring& statement, const std::wstring& property) {
  std::optional<WqlStatement> parsed = ParseWql(statement);
  if (!parsed) return Refused(L"it cannot be read as a WQL SELECT statement");
  const ClassSpec* found = FindClass(schema_, parsed->className);
  // The refusal names the class as the statement spells it, not as the schema does.
  if (found == nullptr) return Refused(L"there is no class " + parsed->className);
  std::vector<PropertySpec> properties(found->properties.begin(), found->properties.end());
  // The system properties are appended so that a statement may select or test them like the
  // class's own, and ResolveProperties finds them in this combined list.
  properties.insert(properties.end(), std::begin(kSystemProperties), std::end(kSystemProperties));
  std::wstring unknown;
  if (!ResolveProperties(*parsed, properties, &unknown)) {
    return Refused(L"the class " + std::wstring(found->name) + L" has no property " + unknown);
  }

  WmiAnswer answer;
  // From here on nothing is refused: a property that is not selected or not in the class, or a
  // class without a source, gives an answer with no values and no failure.
  const std::optional<std::wstring> name = SelectedProperty(*parsed, properties, property);
  if (!name) return answer;
  const auto source = sources_.find(found->name);
  if (source == sources_.end()) return answer;

  const std::vector<std::wstring> costly = source->second->CostlyProperties();
  const auto isCostly = [&](const std::wstring& candidate) {
    return std::find(costly.begin(), costly.end(), candidate) != costly.end();
  };
  // When the condition tests a costly property, or a system property is asked or tested, whole
  // instances are read at once with Instances(), since the condition or the key-based paths need
  // values that CheapInstances leaves out.
  const bool conditionIsCostly = std::any_of(parsed->condition.begin(), parsed->condition.end(),
                                             [&](const WqlNode& node) { return isCostly(node.property); });
  // __RELPATH and __PATH are made of the keys, which may be costly too.
  const bool systemAsked = IsSystemProperty(*name) ||
                           std::any_of(parsed->condition.begin(), parsed->condition.end(),
                                       [](const WqlNode& node) { return IsSystemProperty(node.property); });
  const bool readAll = conditionIsCostly || systemAsked;
  // costlyAsked also holds when only the requested property is costly; then the cheap instances
  // are filtered first and only those kept get their costly properties.
  const bool costlyAsked = readAll || isCostly(*name);

  const auto now = std::chrono::steady_clock::now();
  // A snapshot serves only the identical statement text within kSnapshotLife, and one taken
  // without the system flag cannot serve a question that needs system properties, which then reads
  // anew.
  const bool reusable = last_ && last_->statement == statement && now - last_->taken <= kSnapshotLife &&
                        (last_->system || !systemAsked);
  if (!reusable) {
    // The old snapshot is dropped before reading, so a read that throws leaves no snapshot behind.
    last_.reset();
    Snapshot snapshot{statement, now, readAll, costlyAsked, {}};
    std::vector<Instance> instances = readAll ? source->second->Instances() : source->second->CheapInstances();
    const std::wstring server = systemAsked ? Server() : std::wstring();
    // Arrays reach the caller as NULL, as the Windows build reads them.
    std::vector<std::wstring> arrays;
    for (const PropertySpec& spec : properties) {
      if (spec.array) arrays.emplace_back(spec.name);
    }
    for (Instance& instance : instances) {
      // System properties are added before the condition is tested, because the condition may test
      // them.
      if (systemAsked) AddSystemProperties(*found, server, instance);
      // Array values are erased before the test as well, so a condition on an array property sees
      // it as absent: IS NULL holds and any comparison is unknown.
      for (const std::wstring& array : arrays) instance.erase(array);
      if (!Satisfies(*parsed, instance)) continue;
      // Costly properties are read only after the condition has kept the instance, so no costly
      // read is spent on an instance that is dropped; after a whole read they are already present.
      if (costlyAsked && !readAll) source->second->AddCostlyProperties(instance);
      snapshot.instances.push_back(std::move(instance));
    }
    last_ = std::move(snapshot);
  } else if (costlyAsked && !last_->costly) {
    // Only for the instances the condition keeps, as when first asked.
    for (Instance& instance : last_->instances) source->second->AddCostlyProperties(instance);
    last_->costly = true;
  }
  // Values follow the source's order, and an instance lacking the property gives NULL, so there is
  // one value for each kept instance.
  for (const Instance& instance : last_->instances) {
    const auto value = instance.find(*name);
    answer.values.push_back(value == instance.end() ? WmiValue::Null() : value->second);
  }
  return answer;
}

}  // namespace platform::linux_backend::wmi
