// The Linux stand-in for the management service: answers the core's WQL
// statements over Windows' classes, from the Linux sources it is given,
// refusing what the service would.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/wmi/wmi_class.h"
#include "platform/wmi.h"

namespace platform::linux_backend::wmi {

class WqlEngine final : public platform::Wmi {
 public:
  // The classes are Windows' (Win32Classes()), or a test's own; each source
  // serves the class its key names.
  WqlEngine(std::span<const ClassSpec> schema, InstanceSources sources);

  // A statement that does not parse, names a class the schema lacks, or
  // selects or tests a property its class lacks is refused with
  // WmiFailure::Query, as the service refuses it. Any other statement is
  // answered: a class with no source on Linux has no instances, as on a
  // Windows machine without such a device, and a property its source does
  // not give is NULL. Every instance that satisfies the condition, in the
  // source's order, gives the value of `property`; a property that the
  // class lacks or the statement does not select gives no values at all, as
  // reading it fails on every instance.
  //
  // Every instance also has the system properties (__CLASS, __RELPATH,
  // __PATH ...); arrays, among them __DERIVATION, are NULL here as the
  // Windows build reads them.
  WmiAnswer Query(const std::wstring& statement, const std::wstring& property) override;

 private:
  // The instances of the last statement that its condition keeps, for the
  // questions about its other properties that follow at once: config.xml
  // asks for each property of an item with the item's statement again, and
  // reading a class (the processors' files, every disk's) anew for each one
  // cost the collection more than a millisecond. As in the Windows build, a
  // snapshot older than this is no answer any more.
  static constexpr std::chrono::milliseconds kSnapshotLife{2000};
  struct Snapshot {
    std::wstring statement;
    std::chrono::steady_clock::time_point taken;
    bool system = false;  // read whole, with the system properties
    bool costly = false;  // with the costly properties
    std::vector<Instance> instances;
  };

  WmiAnswer Answer(const std::wstring& statement, const std::wstring& property);
  // The computer's name, for __SERVER and __PATH: Win32_ComputerSystem's.
  std::wstring Server() const;

  std::span<const ClassSpec> schema_;
  InstanceSources sources_;
  std::optional<Snapshot> last_;
};

}  // namespace platform::linux_backend::wmi
