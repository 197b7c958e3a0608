// Win32_Processor on Linux: one instance per processor package (socket),
// from /proc/cpuinfo and the cpufreq, cache and topology files of sysfs.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "platform/linux/wmi/cpu_packages.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/machine_kind.h"
#include "platform/linux/wmi/smbios_processor.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// ARM processors name their maker and design by number only. The names are
// those the makers publish for the designs found in servers and boards.
std::optional<std::string> ArmImplementerName(std::optional<std::uint32_t> implementer) {
  if (!implementer) return std::nullopt;
  switch (*implementer) {
    case 0x41:
      return "ARM";
    case 0x42:
      return "Broadcom";
    case 0x43:
      return "Cavium";
    case 0x46:
      return "Fujitsu";
    case 0x48:
      return "HiSilicon";
    case 0x4E:
      return "NVIDIA";
    case 0x50:
      return "APM";
    case 0x51:
      return "Qualcomm";
    case 0x53:
      return "Samsung";
    case 0x56:
      return "Marvell";
    case 0x61:
      return "Apple";
    case 0xC0:
      return "Ampere";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ArmCoreName(std::optional<std::uint32_t> implementer, std::optional<std::uint32_t> part) {
  if (implementer != 0x41u || !part) return std::nullopt;
  static const std::map<std::uint32_t, const char*> kArmCores = {
      {0xD03, "Cortex-A53"},  {0xD04, "Cortex-A35"},  {0xD05, "Cortex-A55"},  {0xD07, "Cortex-A57"},
      {0xD08, "Cortex-A72"},  {0xD09, "Cortex-A73"},  {0xD0A, "Cortex-A75"},  {0xD0B, "Cortex-A76"},
      {0xD0C, "Neoverse-N1"}, {0xD0D, "Cortex-A77"},  {0xD40, "Neoverse-V1"}, {0xD41, "Cortex-A78"},
      {0xD44, "Cortex-X1"},   {0xD46, "Cortex-A510"}, {0xD47, "Cortex-A710"}, {0xD48, "Cortex-X2"},
      {0xD49, "Neoverse-N2"}, {0xD4F, "Neoverse-V2"}, {0xD80, "Cortex-A520"}, {0xD81, "Cortex-A720"},
      {0xD82, "Cortex-X4"}};
  const auto found = kArmCores.find(*part);
  if (found == kArmCores.end()) return std::nullopt;
  return std::string("ARM ") + found->second;
}

std::optional<std::string> ProcessorName(const CpuInfoEntry& cpu) {
  if (!cpu.modelName.empty()) return cpu.modelName;
  return ArmCoreName(cpu.implementer, cpu.part);
}

std::optional<std::string> Manufacturer(const CpuInfoEntry& cpu) {
  if (!cpu.vendorId.empty()) return cpu.vendorId;
  return ArmImplementerName(cpu.implementer);
}

// The "Intel64 Family 6 Model 158 Stepping 10" by which Windows describes
// an x86 processor; nothing for other vendors and architectures, whose
// wording Windows does not fix.
std::optional<std::string> X86Caption(const CpuInfoEntry& cpu, std::optional<std::uint16_t> bits) {
  if (!cpu.family || !cpu.model || !cpu.stepping || !bits) return std::nullopt;
  const char* prefix = nullptr;
  if (*bits == 32) {
    prefix = "x86";
  } else if (cpu.vendorId == "GenuineIntel") {
    prefix = "Intel64";
  } else if (cpu.vendorId == "AuthenticAMD" || cpu.vendorId == "HygonGenuine") {
    prefix = "AMD64";
  } else {
    return std::nullopt;
  }
  return std::string(prefix) + " Family " + std::to_string(*cpu.family) + " Model " + std::to_string(*cpu.model) +
         " Stepping " + std::to_string(*cpu.stepping);
}

// CPUID leaf 1 of the processor this runs on, when the package is of its
// kind: the same vendor and the same family, model and stepping (a captured
// machine's processors are someone else's).
std::optional<CpuidRegisters> OwnLeaf1(const CpuInfoEntry& cpu, const SystemCalls& calls) {
  const std::optional<CpuidRegisters> leaf0 = calls.Cpuid(0, 0);
  const std::optional<CpuidRegisters> leaf1 = calls.Cpuid(1, 0);
  if (!leaf0 || !leaf1 || leaf0->eax < 1) return std::nullopt;
  std::string vendor;
  for (const std::uint32_t word : {leaf0->ebx, leaf0->edx, leaf0->ecx}) {
    for (int i = 0; i < 4; ++i) vendor += static_cast<char>((word >> (8 * i)) & 0xFF);
  }
  const std::uint32_t eax = leaf1->eax;
  const std::uint32_t baseFamily = (eax >> 8) & 0xF;
  const std::uint32_t family = baseFamily == 15 ? baseFamily + ((eax >> 20) & 0xFF) : baseFamily;
  const std::uint32_t model =
      baseFamily == 6 || baseFamily == 15 ? (((eax >> 16) & 0xF) << 4) | ((eax >> 4) & 0xF) : (eax >> 4) & 0xF;
  if (vendor != cpu.vendorId || cpu.family != family || cpu.model != model || cpu.stepping != (eax & 0xF)) {
    return std::nullopt;
  }
  return leaf1;
}

// The ProcessorId of Windows: the feature word EDX and the signature EAX of
// CPUID leaf 1, read from the processor itself where it is the package's
// kind. Otherwise the signature is rebuilt from family, model and stepping
// and the feature word from the flags Linux reports for the bits of EDX, so
// a feature that the kernel hides is missing from it.
std::optional<std::string> X86ProcessorId(const CpuInfoEntry& cpu, const std::optional<CpuidRegisters>& leaf1) {
  char text[17];
  if (leaf1) {
    std::snprintf(text, sizeof text, "%08X%08X", leaf1->edx, leaf1->eax);
    return std::string(text);
  }
  if (cpu.vendorId.empty() || !cpu.family || !cpu.model || !cpu.stepping || cpu.flags.empty()) return std::nullopt;
  const std::uint32_t family = *cpu.family;
  const std::uint32_t model = *cpu.model;
  const bool extendedModel = family == 6 || family >= 15;
  if (*cpu.stepping > 15 || family > 15 + 255 || model > (extendedModel ? 255u : 15u)) return std::nullopt;
  const std::uint32_t baseFamily = family >= 15 ? 15 : family;
  const std::uint32_t eax = (family >= 15 ? (family - 15) << 20 : 0) | (model >> 4) << 16 | baseFamily << 8 |
                            (model & 15) << 4 | *cpu.stepping;
  static constexpr std::pair<const char*, int> kEdxFlags[] = {
      {"fpu", 0},    {"vme", 1},  {"de", 2},       {"pse", 3},   {"tsc", 4},   {"msr", 5},  {"pae", 6},   {"mce", 7},
      {"cx8", 8},    {"apic", 9}, {"sep", 11},     {"mtrr", 12}, {"pge", 13},  {"mca", 14}, {"cmov", 15}, {"pat", 16},
      {"pse36", 17}, {"pn", 18},  {"clflush", 19}, {"dts", 21},  {"acpi", 22}, {"mmx", 23}, {"fxsr", 24}, {"sse", 25},
      {"sse2", 26},  {"ss", 27},  {"ht", 28},      {"tm", 29},   {"ia64", 30}, {"pbe", 31}};
  std::uint32_t edx = 0;
  for (const auto& [flag, bit] : kEdxFlags) {
    if (HasFlag(cpu.flags, flag)) edx |= std::uint32_t{1} << bit;
  }
  std::snprintf(text, sizeof text, "%08X%08X", edx, eax);
  return std::string(text);
}

// The processor's own width, which exceeds the system's when a 64-bit x86
// processor runs a 32-bit kernel.
std::optional<std::uint16_t> DataWidth(const CpuInfoEntry& cpu, std::optional<std::uint16_t> bits) {
  if (HasFlag(cpu.flags, "lm")) return 64;
  return bits;
}

std::optional<std::uint64_t> RoundedMhz(std::optional<double> mhz) {
  if (!mhz || *mhz >= 1e12) return std::nullopt;
  return static_cast<std::uint64_t>(std::llround(*mhz));
}

std::optional<std::uint64_t> KhzToMhz(std::optional<std::uint64_t> khz) {
  if (!khz || *khz == 0 || *khz > UINT64_MAX - 500) return std::nullopt;
  return (*khz + 500) / 1000;
}

struct CacheSizes {
  std::optional<std::uint64_t> level2Kb;
  std::optional<std::uint64_t> level3Kb;
};

// Windows gives the whole cache of a level in the package: each cache that
// serves processors of the package counts once, however many share it.
CacheSizes PackageCaches(const fs::path& root, const CpuPackage& package) {
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> caches;  // key -> (level, size)
  for (const CpuInfoEntry& cpu : package.logical) {
    const fs::path dir = CpuDirectory(root, cpu.processor) / "cache";
    for (const std::string& name : ListNames(dir)) {
      if (name.rfind("index", 0) != 0) continue;
      const std::optional<std::uint64_t> level = ReadNumber(dir / name / "level");
      const std::optional<std::string> type = ReadValue(dir / name / "type");
      const std::optional<std::string> size = ReadValue(dir / name / "size");
      if (!level || (*level != 2 && *level != 3) || !size || type == "Instruction") continue;
      const std::optional<std::uint64_t> sizeKb = ParseCacheSizeKb(*size);
      if (!sizeKb) continue;
      // A cache is known by the CPUs that share it: from the list, or from
      // the mask that older kernels write alone; without either, each CPU's
      // is its own.
      std::vector<std::uint32_t> sharedBy = ParseCpuList(ReadValue(dir / name / "shared_cpu_list").value_or(""));
      if (sharedBy.empty()) sharedBy = ParseCpuMask(ReadValue(dir / name / "shared_cpu_map").value_or(""));
      if (sharedBy.empty()) sharedBy = {cpu.processor};
      // Appended piece by piece: GCC 12 at -O3 warns falsely of overlapping
      // copies in a chain of string additions here.
      std::string key = std::to_string(*level);
      key += ' ';
      key += type.value_or("");
      for (const std::uint32_t each : sharedBy) {
        key += ' ';
        key += std::to_string(each);
      }
      caches[key] = {*level, *sizeKb};
    }
  }
  CacheSizes sizes;
  for (const auto& [key, cache] : caches) {
    std::optional<std::uint64_t>& total = cache.first == 2 ? sizes.level2Kb : sizes.level3Kb;
    total = total.value_or(0) + cache.second;
  }
  return sizes;
}

// The caches of levels 2 and 3 as CPUID describes them, for a kernel that
// shows none in sysfs (some virtual machines): the deterministic cache
// leaf (4 on Intel, 0x8000001D on AMD) gives each cache's geometry and how
// many logical processors share it, so the package holds as many of each as
// its processors fill.
CacheSizes CpuidCaches(const CpuInfoEntry& cpu, std::size_t logicalInPackage, const SystemCalls& calls) {
  std::uint32_t leaf = 0;
  if (cpu.vendorId == "GenuineIntel") {
    leaf = 4;
  } else if (cpu.vendorId == "AuthenticAMD" || cpu.vendorId == "HygonGenuine") {
    constexpr std::uint32_t kTopologyExtensions = 1u << 22;
    const std::optional<CpuidRegisters> extended = calls.Cpuid(0x80000001, 0);
    if (extended && (extended->ecx & kTopologyExtensions) != 0) leaf = 0x8000001D;
  }
  CacheSizes sizes;
  if (leaf == 0 || logicalInPackage == 0) return sizes;
  for (std::uint32_t index = 0; index < 16; ++index) {
    const std::optional<CpuidRegisters> cache = calls.Cpuid(leaf, index);
    if (!cache) break;
    const std::uint32_t type = cache->eax & 0x1F;  // 1 data, 2 instruction, 3 unified
    if (type == 0) break;
    const std::uint32_t level = (cache->eax >> 5) & 7;
    if (type == 2 || (level != 2 && level != 3)) continue;
    const std::uint64_t bytes = std::uint64_t{((cache->ebx >> 22) & 0x3FF) + 1} * (((cache->ebx >> 12) & 0x3FF) + 1) *
                                ((cache->ebx & 0xFFF) + 1) * (std::uint64_t{cache->ecx} + 1);
    const std::uint64_t sharing = ((cache->eax >> 14) & 0xFFF) + 1;
    const std::uint64_t count = (logicalInPackage + sharing - 1) / sharing;
    std::optional<std::uint64_t>& total = level == 2 ? sizes.level2Kb : sizes.level3Kb;
    total = total.value_or(0) + bytes / 1024 * count;
  }
  return sizes;
}

// Windows gives the base clock, not the highest the processor may boost to:
// intel_pstate's base frequency, else the clock the name states, else the
// highest the frequency driver allows, else what /proc/cpuinfo says now.
std::optional<std::uint64_t> MaxClockMhz(const fs::path& cpufreq, const CpuInfoEntry& cpu) {
  if (std::optional<std::uint64_t> base = KhzToMhz(ReadNumber(cpufreq / "base_frequency"))) return base;
  if (std::optional<std::uint64_t> named = ParseNameClockMhz(cpu.modelName)) return named;
  if (std::optional<std::uint64_t> highest = KhzToMhz(ReadNumber(cpufreq / "cpuinfo_max_freq"))) return highest;
  return RoundedMhz(cpu.mhz);
}

// Windows's Level and Revision of an x86 processor: the family, and the
// model and stepping as one number (model 158, stepping 10: 0x9E0A). Other
// processors state neither so.
std::optional<std::uint64_t> X86Level(const CpuInfoEntry& cpu) {
  if (cpu.vendorId.empty() || !cpu.family) return std::nullopt;
  return *cpu.family;
}

std::optional<std::uint64_t> X86Revision(const CpuInfoEntry& cpu) {
  if (cpu.vendorId.empty() || !cpu.model || !cpu.stepping || *cpu.model > 0xFF || *cpu.stepping > 0xFF) {
    return std::nullopt;
  }
  return (std::uint64_t{*cpu.model} << 8) | *cpu.stepping;
}

class ProcessorSource final : public InstanceSource {
 public:
  ProcessorSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls);
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

ProcessorSource::ProcessorSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
    : root_(std::move(root)), calls_(std::move(calls)) {}

std::vector<Instance> ProcessorSource::Instances() const {
  const std::optional<KernelNames> names = calls_->Uname();
  const MachineKind machine = DescribeMachine(names ? names->machine : std::string());
  // The firmware's sockets, root's to read, in the packages' order.
  const std::vector<ProcessorSocket> sockets = ReadProcessorSockets(root_);
  std::vector<Instance> instances;
  for (const CpuPackage& package : ReadCpuPackages(root_)) {
    const ProcessorSocket* socket = instances.size() < sockets.size() ? &sockets[instances.size()] : nullptr;
    const CpuInfoEntry& first = package.logical.front();
    const fs::path cpufreq = CpuDirectory(root_, first.processor) / "cpufreq";
    const std::optional<std::uint64_t> maxMhz = MaxClockMhz(cpufreq, first);
    std::optional<std::uint64_t> currentMhz = KhzToMhz(ReadNumber(cpufreq / "scaling_cur_freq"));
    if (!currentMhz) currentMhz = RoundedMhz(first.mhz);
    const std::optional<std::string> caption = X86Caption(first, machine.bits);
    const std::optional<CpuidRegisters> leaf1 = OwnLeaf1(first, *calls_);
    CacheSizes caches = PackageCaches(root_, package);
    if (leaf1 && !caches.level2Kb && !caches.level3Kb) caches = CpuidCaches(first, package.logical.size(), *calls_);
    InstanceBuilder instance(L"Win32_Processor");
    instance.Text(L"DeviceID", "CPU" + std::to_string(instances.size()))
        .Text(L"Name", ProcessorName(first))
        .Text(L"Caption", caption)
        .Text(L"Description", caption)
        .Text(L"Manufacturer", Manufacturer(first))
        .Text(L"ProcessorId", X86ProcessorId(first, leaf1))
        .Number(L"NumberOfCores", package.cores)
        .Number(L"NumberOfLogicalProcessors", package.logical.size())
        .Number(L"MaxClockSpeed", maxMhz)
        .Number(L"CurrentClockSpeed", currentMhz)
        .Number(L"AddressWidth", machine.bits)
        .Number(L"DataWidth", DataWidth(first, machine.bits))
        .Number(L"Architecture", machine.architecture)
        .Number(L"L2CacheSize", caches.level2Kb)
        .Number(L"L3CacheSize", caches.level3Kb)
        .Number(L"ProcessorType", 3)  // a central processor
        .Text(L"Role", std::string("CPU"))
        // Enabled: the kernel lists only the processors it runs.
        .Number(L"CpuStatus", socket && socket->cpuStatus ? *socket->cpuStatus : 1)
        .Text(L"SocketDesignation", socket ? socket->designation : std::nullopt)
        .Number(L"Family", socket ? socket->family : std::nullopt)
        .Number(L"UpgradeMethod", socket ? socket->upgrade : std::nullopt)
        .Number(L"ExtClock", socket ? socket->externalClockMhz : std::nullopt)
        .Number(L"Level", X86Level(first))
        .Number(L"Revision", X86Revision(first));
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakeProcessorSource(std::filesystem::path root,
                                                    std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<ProcessorSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
