#include "platform/linux/wmi/wql_engine.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "base/text.h"
#include "base/utf.h"
#include "platform/linux/wmi/wql.h"

namespace platform::linux_backend::wmi {

namespace {

WmiAnswer Refused(std::wstring reason) { return WmiAnswer{WmiFailure::Query, std::move(reason), {}}; }

// The class's spelling of `requested` when the statement selects it and the
// class has it.
std::optional<std::wstring> SelectedProperty(const WqlStatement& statement,
                                             const std::vector<PropertySpec>& properties,
                                             const std::wstring& requested) {
  const std::wstring wanted = text::LowerAscii(requested);
  for (const PropertySpec& spec : properties) {
    if (text::LowerAscii(spec.name) != wanted) continue;
    if (statement.selectAll) return spec.name;
    for (const std::wstring& name : statement.selected) {
      if (name == spec.name) return spec.name;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

WqlEngine::WqlEngine(std::vector<std::unique_ptr<WmiClass>> classes) : classes_(std::move(classes)) {}

// The statement comes from config.xml and the classes read the machine;
// whatever goes wrong inside (memory, a reader's fault) becomes a refused
// query rather than an exception in the caller.
WmiAnswer WqlEngine::Query(const std::wstring& statement, const std::wstring& property) {
  try {
    return Answer(statement, property);
  } catch (const std::exception& failure) {
    return Refused(L"reading the machine failed: " + text::FromUtf8(failure.what()));
  }
}

WmiAnswer WqlEngine::Answer(const std::wstring& statement, const std::wstring& property) const {
  std::optional<WqlStatement> parsed = ParseWql(statement);
  if (!parsed) return Refused(L"it cannot be read as a WQL SELECT statement");
  const std::wstring wantedClass = text::LowerAscii(parsed->className);
  const WmiClass* found = nullptr;
  for (const std::unique_ptr<WmiClass>& candidate : classes_) {
    if (text::LowerAscii(candidate->Name()) == wantedClass) {
      found = candidate.get();
      break;
    }
  }
  if (found == nullptr) return Refused(L"there is no class " + parsed->className);
  const std::vector<PropertySpec> properties = found->Properties();
  std::wstring unknown;
  if (!ResolveProperties(*parsed, properties, &unknown)) {
    return Refused(L"the class " + found->Name() + L" has no property " + unknown);
  }

  WmiAnswer answer;
  const std::optional<std::wstring> name = SelectedProperty(*parsed, properties, property);
  if (!name) return answer;
  const std::vector<std::wstring> costly = found->CostlyProperties();
  const auto isCostly = [&](const std::wstring& candidate) {
    return std::find(costly.begin(), costly.end(), candidate) != costly.end();
  };
  const bool conditionIsCostly = std::any_of(parsed->condition.begin(), parsed->condition.end(),
                                             [&](const WqlNode& node) { return isCostly(node.property); });
  const bool addCostly = !conditionIsCostly && isCostly(*name);
  std::vector<Instance> instances = conditionIsCostly ? found->Instances() : found->CheapInstances();
  for (Instance& instance : instances) {
    if (!Satisfies(*parsed, instance)) continue;
    if (addCostly) found->AddCostlyProperties(instance);
    const auto value = instance.find(*name);
    answer.values.push_back(value == instance.end() ? WmiValue::Null() : value->second);
  }
  return answer;
}

}  // namespace platform::linux_backend::wmi
