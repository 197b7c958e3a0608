/*
 * Collects the hardware and operating-system items of the model in configuration order, asking WMI
 * when an item has a query and a built-in probe when it has none. Video, disk and volume values
 * are held in InstanceLists and added later, grouped by instance number. Items that ask a driver
 * run after every other step, and their backends are prepared first. Steps that follow a driver
 * item run early into HeldReports, which replay their reports afterwards, so the sink still sees
 * everything in configuration order.
 */
#include "sysinfo/collect_system_info.h"

#include <array>
#include <functional>
#include <vector>

#include "sysinfo/graphics_probes.h"
#include "sysinfo/hardware_probes.h"
#include "sysinfo/os_probes.h"
#include "sysinfo/query_wmi.h"
#include "sysinfo/value_shaping.h"

namespace {

const wchar_t* const kHardware = L"Hardware";
const wchar_t* const kOperatingSystem = L"Operating System";
// A value is scaled when its entry's display contains one of these keywords. The count of keywords
// also sets how often progress ticks for each WMI value.
constexpr std::array<const wchar_t*, 4> kUnitKeywords = {L"memory", L"size", L"space", L"capacity"};

// Per-instance values of video adapters, and of disks and volumes, kept
// until the hardware pass is over and then added grouped by instance.
struct InstanceLists {
  std::vector<VideoAttribute> videos;
  std::vector<DiskAttribute> disks;
};

// Matches substrings and is case-sensitive: "Free space" matches, but "Free Space" does not.
bool NamesAUnit(const std::wstring& display) {
  for (const wchar_t* keyword : kUnitKeywords) {
    if (display.find(keyword) != std::wstring::npos) return true;
  }
  return false;
}

// Chooses the ScaleValue format and factor by item name. Any other item, DISK included, keeps its
// value unchanged even when the display names a unit.
std::wstring Scaled(const std::wstring& itemName, const std::wstring& value) {
  if (itemName == L"MEMORY") return ScaleValue(value, L"%ldMB", 1024);
  if (itemName == L"VIDEO") return ScaleValue(value, L"%ldMB", 1048576);
  if (itemName == L"VOLUME") return ScaleValue(value, L"%fGB", 1073741824);
  return value;
}

// Runs one WMI query per entry. Within each entry's results, n counts from 1, so the k-th value of
// every entry shares instance k. DISK and VOLUME values go into the same list, which means disk 1
// and volume 1 land in one group.
void HardwareWmi(SystemInfoContext& c, const Hardware& item, InstanceLists& instances) {
  c.sink.ShowProgress(kHardware);
  for (const InfoEntry& entry : item.entries) {
    c.sink.ShowProgress(kHardware);
    const WmiValueList values = QueryWmi(c.host.wmi, c.sink, item.query, entry.value);
    std::int32_t n = 1;
    for (const std::wstring& returned : values) {
      std::wstring v = TrimBlanks(returned);
      // Progress ticks four times per value, once per keyword, whether or not the value is then
      // scaled.
      for (std::size_t k = 0; k < kUnitKeywords.size(); ++k) c.sink.ShowProgress(kHardware);
      if (NamesAUnit(entry.display)) v = Scaled(item.name, v);
      if (item.name == L"VIDEO") {
        instances.videos.emplace_back(n++, entry.display, v);
      } else if (item.name == L"DISK" || item.name == L"VOLUME") {
        instances.disks.emplace_back(n++, entry.display, v);
      } else {
        c.sink.AddResult(entry.display, v, CategoryHardware);
      }
    }
  }
}

// Handles items without a WMI query, chosen by name; an unknown name adds no results. For MEMORY,
// the load is read once, and only entries whose value is dwMemoryLoad report it, as a percentage.
void HardwareProbe(SystemInfoContext& c, const Hardware& item) {
  const std::wstring& name = item.name;
  if (name == L"CPU") {
    c.sink.ShowProgress(kHardware);
    for (const InfoEntry& e : item.entries) {
      c.sink.AddResult(e.display, CheckProcessorFeature(c.host.cpu, e.value), CategoryHardware);
    }
  } else if (name == L"MEMORY") {
    c.sink.ShowProgress(kHardware);
    const std::uint32_t load = GetMemoryLoad(c.host.memory);
    for (const InfoEntry& e : item.entries) {
      if (e.value == L"dwMemoryLoad") c.sink.AddResult(e.display, std::to_wstring(load) + L"%", CategoryHardware);
    }
  } else if (name == L"VIDEOACCEL") {
    c.sink.ShowProgress(kHardware);
    for (const InfoEntry& e : item.entries) {
      // The entry's value is not used here, so every VIDEOACCEL entry gets the same answer, asked
      // again for each entry.
      c.sink.AddResult(e.display, GetVideoAcceleration(c.host.registry, c.sink), CategoryHardware);
    }
  } else if (name == L"OPENCL") {
    c.sink.ShowProgress(kHardware);
    for (const InfoEntry& e : item.entries) {
      c.sink.AddResult(e.display, GetOpenCLInfo(c.host.opencl, e.value), CategoryHardware);
    }
  } else if (name == L"OPENGL") {
    c.sink.ShowProgress(kHardware);
    // A single probe serves all entries. GetOpenGLString may write the extension text into the
    // context.
    const OpenGLProbe probe{c.host.opengl, c.nativeWindow};
    for (const InfoEntry& e : item.entries) {
      c.sink.AddResult(e.display, GetOpenGLString(probe, c.sink, e.value, c.openGLExtensions), CategoryHardware);
    }
  } else if (name == L"MONITOR") {
    c.sink.ShowProgress(kHardware);
    const MonitorLists monitors = CollectMonitors(c.host.display);
    // The count comes first, then a name and resolution pair per monitor. For example, 2 names and
    // 1 size give "# Monitors" = 2, and the second Resolution is empty.
    c.sink.AddResult(L"# Monitors", std::to_wstring(monitors.names.size()), CategoryHardware);
    for (std::size_t k = 0; k < monitors.names.size(); ++k) {
      c.sink.AddResult(L"Monitor", monitors.names[k], CategoryHardware);
      // A name without a size of its own (a clone-mode target) shows an
      // empty resolution rather than another monitor's size.
      const std::wstring resolution = k < monitors.sizes.size()
                                          ? std::to_wstring(monitors.sizes[k].width) + L"x" +
                                                std::to_wstring(monitors.sizes[k].height)
                                          : std::wstring();
      c.sink.AddResult(L"Resolution", resolution, CategoryHardware);
    }
  }
}

// Adds every attribute with index 1 in stored order, then those with index 2, and so on, stopping
// at the first index that has none. For example, videos (1,Name,A),(2,Name,B),(1,RAM,512MB) add
// Name A, RAM 512MB, then Name B.
template <typename Attribute>
void AddByInstance(SystemInfoContext& c, const std::vector<Attribute>& attributes) {
  for (std::int32_t n = 1;; ++n) {
    bool any = false;
    for (const Attribute& a : attributes) {
      if (a.index != n) continue;
      any = true;
      c.sink.AddResult(a.display, a.value, CategoryHardware);
    }
    if (!any) break;
  }
}

// If a query returns several rows, each display gets a suffix, such as "Name(1)" and "Name(2)". A
// single row keeps the plain display name, and no rows add nothing.
void OperatingSystemWmi(SystemInfoContext& c, const OperatingSystem& item) {
  c.sink.ShowProgress(kOperatingSystem);
  for (const InfoEntry& entry : item.entries) {
    c.sink.ShowProgress(kOperatingSystem);
    const WmiValueList values = QueryWmi(c.host.wmi, c.sink, item.query, entry.value);
    std::int32_t n = 1;
    for (const std::wstring& returned : values) {
      const std::wstring v = CutAtBar(TrimBlanks(returned));
      std::wstring display = entry.display;
      if (values.size() != 1) display += L"(" + std::to_wstring(n++) + L")";
      c.sink.AddResult(display, v, CategoryOperatingSystem);
    }
  }
}

void OperatingSystemProbe(SystemInfoContext& c, const OperatingSystem& item) {
  const std::wstring& name = item.name;
  // The item's entries are ignored here. Each runtime found becomes a result whose value is "Yes".
  if (name == L"VCREDIST" || name == L"DOTNET") {
    c.sink.ShowProgress(kOperatingSystem);
    const std::vector<std::wstring> found =
        name == L"VCREDIST" ? ListVCRedistributables(c.host.registry) : ListDotNetFrameworks(c.host.registry);
    for (const std::wstring& runtime : found) c.sink.AddResult(runtime, L"Yes", CategoryOperatingSystem);
  } else if (name == L"ADMINCHECK") {
    c.sink.ShowProgress(kOperatingSystem);
    c.sink.AddResult(L"Administrator rights", IsUserAdministrator(c.host.security) ? L"Yes" : L"No",
                       CategoryOperatingSystem);
  }
}

}  // namespace

namespace {

// The items a driver answers, asked in a copy of the program.
bool AsksADriver(const Hardware& item) {
  // Only items without a query count. An OPENGL item that has a WMI query is collected through WMI
  // in its normal turn.
  return item.query.empty() && (item.name == L"OPENGL" || item.name == L"OPENCL" || item.name == L"MONITOR");
}

// What a step of the collection reports, held to be passed on in the
// step's place.
class HeldReports final : public CollectionSink {
 public:
  void ShowProgress(std::wstring d) override {
    Hold([d = std::move(d)](CollectionSink& to) { to.ShowProgress(d); });
  }
  void ResetStatus(std::wstring d) override {
    Hold([d = std::move(d)](CollectionSink& to) { to.ResetStatus(d); });
  }
  void FinishStatus(std::wstring d) override {
    Hold([d = std::move(d)](CollectionSink& to) { to.FinishStatus(d); });
  }
  void AddResult(std::wstring d, std::wstring v, InfoCategory c) override {
    Hold([d = std::move(d), v = std::move(v), c](CollectionSink& to) { to.AddResult(d, v, c); });
  }
  void Notify(const std::wstring& message) override {
    Hold([message](CollectionSink& to) { to.Notify(message); });
  }
  void NotifyFailure(const std::wstring& message, const std::wstring& detail) override {
    Hold([message, detail](CollectionSink& to) { to.NotifyFailure(message, detail); });
  }
  void PassOn(CollectionSink& to) {
    for (const auto& report : held_) report(to);
    held_.clear();
  }

 private:
  void Hold(std::function<void(CollectionSink&)> report) { held_.push_back(std::move(report)); }
  std::vector<std::function<void(CollectionSink&)>> held_;
};

// Steps that ask a driver are skipped in the first pass and run in the second.
struct Step {
  bool asksADriver;
  std::function<void(SystemInfoContext&)> run;
};

}  // namespace

// A duplicated item prepares its backend once more. Items without a query that are not one of the
// three names prepare nothing.
void PrepareDrivers(const CSysInfo& model, const platform::Platform& host) {
  for (const auto& item : model.hardwareItems) {
    if (!item || !AsksADriver(*item)) continue;
    if (item->name == L"OPENGL") host.opengl.Prepare();
    if (item->name == L"OPENCL") host.opencl.Prepare();
    if (item->name == L"MONITOR") host.display.Prepare();
  }
}

void CollectSystemInfo(SystemInfoContext& c) {
  c.sink.ResetStatus(L"Gathering system Info...");
  // The drivers are asked in copies of the program where they may hang or
  // crash; started now unless they were, they set themselves up while the
  // other items are collected.
  PrepareDrivers(c.model, c.host);
  InstanceLists instances;
  std::vector<Step> steps;
  for (const auto& item : c.model.hardwareItems) {
    if (!item) continue;
    // The closure holds references to the model's item and to the local instances. This works
    // because every step runs before CollectSystemInfo returns.
    steps.push_back({AsksADriver(*item), [&item = *item, &instances](SystemInfoContext& at) {
                       if (!item.query.empty()) {
                         HardwareWmi(at, item, instances);
                       } else {
                         HardwareProbe(at, item);
                       }
                     }});
  }
  // The values of each video adapter and disk, once all their items are in.
  steps.push_back({false, [&instances](SystemInfoContext& at) { AddByInstance(at, instances.videos); }});
  // The grouping steps never ask a driver, so in the first pass they run after every hardware WMI
  // step and see complete lists. Driver steps go through HardwareProbe and add nothing to the
  // lists.
  steps.push_back({false, [&instances](SystemInfoContext& at) { AddByInstance(at, instances.disks); }});
  for (const auto& item : c.model.osItems) {
    if (!item) continue;
    steps.push_back({false, [&item = *item](SystemInfoContext& at) {
                       if (!item.query.empty()) {
                         OperatingSystemWmi(at, item);
                       } else {
                         OperatingSystemProbe(at, item);
                       }
                     }});
  }

  // The drivers' answers are awaited last, the other items collected while
  // the copies work. What a step collected out of its turn reports is held
  // and passed on in its place, so that the results, messages and progress
  // come in the configuration's order, as if each item had been waited for.
  std::vector<HeldReports> held(steps.size());
  // Every step below this index has already delivered its reports to c.sink, either live or
  // replayed.
  std::size_t passed = 0;  // the steps before it have reported
  // Replays held reports of steps from passed up to upTo. Steps that ran live hold nothing, so
  // replaying them adds nothing.
  const auto passOn = [&](std::size_t upTo) {
    for (; passed < upTo; ++passed) held[passed].PassOn(c.sink);
  };
  // Example with steps [A, D (a driver step), B, C]: A reports live and passed becomes 1; D is
  // skipped; B and C run into held[2] and held[3].
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].asksADriver) continue;
    // A step reports live only if every earlier step has already reported, which holds until the
    // first driver step.
    if (passed == i) {
      steps[i].run(c);
      ++passed;
    } else {
      // Only the sink differs from c. The model, host, window and extension text are shared.
      SystemInfoContext outOfTurn{held[i], c.model, c.host, c.nativeWindow, c.openGLExtensions};
      steps[i].run(outOfTurn);
    }
  }
  // In the example, at D, passOn(1) has nothing to replay, D reports live, and passed becomes 2.
  // Then passOn(4) replays B and then C.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].asksADriver) continue;
    // Earlier non-driver steps that were held report before this driver step reports live.
    passOn(i);
    steps[i].run(c);
    ++passed;
  }
  // Replays the steps that come after the last driver step.
  passOn(steps.size());
  c.sink.FinishStatus(L"System info collected");
}
