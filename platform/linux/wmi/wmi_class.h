// One WMI class as the Linux WQL engine serves it: its shape (its name,
// superclass and properties with their CIM types, as Windows declares them)
// and the source of its instances on Linux, if Linux has one.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wmi.h"

namespace platform::linux_backend::wmi {

// CIM types, which decide how a value reaches the caller: 64-bit integers
// and datetimes as text, smaller integers as numbers. A reference is the
// path of another instance, an object an embedded instance.
enum class CimType {
  String, DateTime, Char16, UInt8, UInt16, UInt32, UInt64, SInt8, SInt16, SInt32, SInt64,
  Boolean, Real32, Real64, Reference, Object
};

struct PropertySpec {
  std::wstring_view name;  // as the class spells it, e.g. "NumberOfCores"
  CimType type = CimType::String;
  bool array = false;
  bool key = false;  // one of the properties that name an instance in its path
};

struct ClassSpec {
  std::wstring_view name;
  std::wstring_view superclass;  // empty for a class that derives from none
  bool singleton = false;        // one instance, named by the class alone
  std::span<const PropertySpec> properties;
};

// Property values by the class's spelling of the name. A property of the
// class that an instance does not hold is NULL for that instance: a fact the
// machine does not have is never made up.
using Instance = std::map<std::wstring, WmiValue>;

// Makes the value of a property of the given type; the provider writes
// numbers and the engine gives them the shape WMI gives them.
WmiValue MakeValue(CimType type, const std::wstring& text);
WmiValue MakeValue(CimType type, std::int64_t number);

// Where the instances of one class come from on Linux.
class InstanceSource {
 public:
  virtual ~InstanceSource() = default;
  virtual std::vector<Instance> Instances() const = 0;

  // Properties whose values cost a call that may block or take long, such
  // as a file system's size, which a network mount whose server is gone
  // never gives. The engine has them read only when a question asks for
  // one, and then only for the instances the question's condition keeps.
  virtual std::vector<std::wstring> CostlyProperties() const { return {}; }
  // The instances without their costly properties.
  virtual std::vector<Instance> CheapInstances() const { return Instances(); }
  // Adds the costly properties to one instance that CheapInstances made.
  virtual void AddCostlyProperties(Instance&) const {}
};

// The sources by the name of the class they serve, spelt as the class is.
using InstanceSources = std::map<std::wstring, std::unique_ptr<InstanceSource>, std::less<>>;

}  // namespace platform::linux_backend::wmi
