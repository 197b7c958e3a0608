/*
 * Reads network interfaces from /sys/class/net and IPv4 routes from /proc/net/route below a root,
 * and turns them into Win32_NetworkAdapter, Win32_NetworkAdapterConfiguration and
 * Win32_IP4RouteTable instances. ReadInterfaces gathers each non-loopback interface that has an
 * ifindex, names its PCI device through the PCI ID list, and sorts the interfaces by ifindex. Both
 * adapter sources then number the interfaces from 0 in that order, so an adapter and its
 * configuration share Index and caption. ParseRoutes decodes the kernel's hex fields into dotted
 * quads, and the configuration source combines those routes with /proc/net/if_inet6 to decide
 * IPEnabled.
 */
#include "platform/linux/wmi/network_classes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/line_fields.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/video_controller_class.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// ARPHRD values that the kernel reports in an interface's "type" file: 1 for Ethernet, 772 for
// loopback.
constexpr std::uint64_t kArpHardwareEther = 1;
constexpr std::uint64_t kArpHardwareLoopback = 772;

// One interface of /sys/class/net with what Windows says of its adapter.
struct NetInterface {
  std::string name;  // "eth0", Windows's NetConnectionID
  // Stays 0 only until it is read; ReadInterfaces skips any interface without an ifindex.
  std::uint64_t ifindex = 0;
  // nullopt when unreadable; such an interface is kept but not treated as Ethernet.
  std::optional<std::uint64_t> type;
  std::optional<std::string> mac;
  std::optional<std::uint64_t> speedMbps;
  bool up = false;
  // nullopt when unreadable; ConnectionStatus then counts an up link as connected.
  std::optional<bool> carrier;
  std::optional<std::uint64_t> mtu;
  // True when the interface has a device link in sysfs; only such interfaces get a driver, a
  // description, a manufacturer and a PnP ID.
  bool physical = false;
  std::optional<std::string> description;  // the device's name, as a driver would give it
  std::optional<std::string> manufacturer;
  std::optional<std::string> pnpDeviceId;
  std::optional<std::string> driver;
};

// The PCI device of an interface: its device folder, or the folder above it
// for a device on a PCI bus of its own kind (virtio).
std::optional<fs::path> PciDeviceOf(const fs::path& device) {
  std::error_code error;
  const fs::path resolved = fs::canonical(device, error);
  if (error) return std::nullopt;
  for (const fs::path& candidate : {resolved, resolved.parent_path()}) {
    if (ReadPciIdentity(candidate) && fs::exists(candidate / "class", error)) return candidate;
  }
  return std::nullopt;
}

std::vector<NetInterface> ReadInterfaces(const fs::path& root) {
  const fs::path net = UnderRoot(root, "/sys/class/net");
  // The PCI ID list is read once per call and used for every interface; without it, the names stay
  // empty.
  const std::optional<std::string> pciIds = ReadPciIds(root);
  std::vector<NetInterface> interfaces;
  for (const std::string& name : ListNames(net)) {
    const fs::path dir = net / name;
    NetInterface nic;
    nic.name = name;
    nic.type = ReadNumber(dir / "type");
    // Windows lists no loopback adapter.
    if (nic.type == kArpHardwareLoopback) continue;
    const std::optional<std::uint64_t> ifindex = ReadNumber(dir / "ifindex");
    // No ifindex, no instance: InterfaceIndex and the sort below both need it.
    if (!ifindex) continue;
    nic.ifindex = *ifindex;
    if (const std::optional<std::string> address = ReadValue(dir / "address")) nic.mac = WindowsMacAddress(*address);
    // A link without carrier, and virtual links, read "speed" as -1 or
    // refuse it: unknown, as Windows leaves it.
    if (const std::optional<std::string> speed = ReadValue(dir / "speed")) {
      const std::optional<std::uint64_t> mbps = ParseNumber(*speed);
      // Only 1 to 9,999,999 Mbps is kept; zero, larger values and text that does not parse stay
      // unknown.
      if (mbps && *mbps > 0 && *mbps < 10'000'000) nic.speedMbps = mbps;
    }
    // An unreadable flags value counts as down.
    nic.up = (ReadNumber(dir / "flags").value_or(0) & 1) != 0;  // IFF_UP
    // Only a carrier of 1 counts as connected; any other number is false.
    if (const std::optional<std::uint64_t> carrier = ReadNumber(dir / "carrier")) nic.carrier = *carrier == 1;
    nic.mtu = ReadNumber(dir / "mtu");
    std::error_code error;
    nic.physical = fs::exists(dir / "device", error);
    if (nic.physical) {
      nic.driver = LinkTargetName(dir / "device" / "driver" / "module");
      // When the module link is absent, the name of the driver link itself is used.
      if (!nic.driver) nic.driver = LinkTargetName(dir / "device" / "driver");
      if (const std::optional<fs::path> pci = PciDeviceOf(dir / "device")) {
        // The dereference holds, since PciDeviceOf returns a folder only after ReadPciIdentity has
        // succeeded on it.
        const PciIdentity id = *ReadPciIdentity(*pci);
        const PciNames names = pciIds ? LookUpPciIds(*pciIds, id.vendor, id.device) : PciNames{};
        nic.description = WindowsAdapterName(id, names);
        nic.manufacturer = names.vendor;
        // The PCI folder's name, the device's bus address, goes into the PnP device ID.
        nic.pnpDeviceId = FormatPnpDeviceId(id, pci->filename().string());
      }
    }
    interfaces.push_back(std::move(nic));
  }
  // Sorting by ifindex makes the position, later used as Index and DeviceID, follow the kernel's
  // numbering of the interfaces.
  std::sort(interfaces.begin(), interfaces.end(),
            [](const NetInterface& a, const NetInterface& b) { return a.ifindex < b.ifindex; });
  return interfaces;
}

// "[00000001] Intel(R) Ethernet ...": Windows's caption of an adapter and
// its configuration.
std::string Caption(std::size_t index, const std::string& description) {
  char number[16];
  // Example: index 1 gives "[00000001] "; the 16 bytes hold the eight digits, the brackets, the
  // space and the terminator.
  std::snprintf(number, sizeof number, "[%08zu] ", index);
  return number + description;
}

// Windows's NetConnectionStatus: 2 connected, 7 media disconnected, 0
// disconnected (the adapter is off).
std::uint64_t ConnectionStatus(const NetInterface& nic) {
  if (!nic.up) return 0;
  // An up link whose carrier is unknown counts as connected.
  return nic.carrier.value_or(true) ? 2 : 7;
}

class AdapterSource final : public InstanceSource {
 public:
  AdapterSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    // Uname is asked once per read, and its host name serves every adapter's SystemName.
    const std::optional<KernelNames> names = calls_->Uname();
    std::vector<Instance> instances;
    for (const NetInterface& nic : ReadInterfaces(root_)) {
      // Index counts the interfaces kept so far, so it runs densely from 0. It matches the
      // configuration source's numbering as long as the interfaces do not change between the two
      // reads.
      const std::size_t index = instances.size();
      // Without a PCI name, the interface's own name is used as the description.
      const std::string description = nic.description.value_or(nic.name);
      const bool ethernet = nic.type == kArpHardwareEther;
      InstanceBuilder instance(L"Win32_NetworkAdapter");
      // Speed goes to Windows in bits per second, so Mbps is multiplied by 1,000,000; the
      // 10,000,000 cap in ReadInterfaces keeps the product well inside 64 bits. AdapterType and
      // AdapterTypeID are set only for ARPHRD type 1; other types leave both NULL.
      instance.Text(L"DeviceID", std::to_string(index))
          .Number(L"Index", index)
          .Number(L"InterfaceIndex", nic.ifindex)
          .Text(L"Name", description)
          .Text(L"Description", description)
          .Text(L"ProductName", description)
          .Text(L"Caption", Caption(index, description))
          .Text(L"NetConnectionID", nic.name)
          .Text(L"MACAddress", nic.mac)
          .Text(L"Manufacturer", nic.manufacturer)
          .Text(L"PNPDeviceID", nic.pnpDeviceId)
          .Text(L"ServiceName", nic.driver)
          .Number(L"Speed", nic.speedMbps ? std::optional<std::uint64_t>(*nic.speedMbps * 1'000'000) : std::nullopt)
          .Flag(L"NetEnabled", nic.up)
          .Number(L"NetConnectionStatus", ConnectionStatus(nic))
          .Flag(L"PhysicalAdapter", nic.physical)
          .Flag(L"Installed", true)
          // Wired and wireless adapters alike speak 802.3 to Windows.
          .Text(L"AdapterType", ethernet ? std::optional<std::string>("Ethernet 802.3") : std::nullopt)
          .Number(L"AdapterTypeID", ethernet ? std::optional<std::uint64_t>(0) : std::nullopt)
          .Text(L"SystemName", HostName(names));
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

class ConfigurationSource final : public InstanceSource {
 public:
  ConfigurationSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    // An interface with a route or an IPv6 address has IP bound to it.
    std::set<std::string> withIp;
    // Every interface named in the IPv4 route table counts; an unreadable table adds none.
    for (const RouteEntry& route : ParseRoutes(ReadFileText(UnderRoot(root_, "/proc/net/route")).value_or(""))) {
      withIp.insert(route.interface);
    }
    const std::optional<std::string> inet6 = ReadFileText(UnderRoot(root_, "/proc/net/if_inet6"));
    std::string_view lines = inet6 ? std::string_view(*inet6) : std::string_view();
    // The loop is never entered when the file is absent, and lines with fewer than six fields add
    // nothing.
    while (!lines.empty()) {
      // address, index, prefix length, scope, flags, interface
      const std::vector<std::string_view> fields = BlankSeparated(TakeLine(lines));
      if (fields.size() >= 6) withIp.insert(std::string(fields[5]));
    }
    const std::optional<KernelNames> names = calls_->Uname();
    std::vector<Instance> instances;
    for (const NetInterface& nic : ReadInterfaces(root_)) {
      const std::size_t index = instances.size();
      const std::string description = nic.description.value_or(nic.name);
      InstanceBuilder instance(L"Win32_NetworkAdapterConfiguration");
      // IPEnabled compares the interface name with the names collected above, so an interface that
      // has an IPv4 address but no route counts as not enabled.
      instance.Number(L"Index", index)
          .Number(L"InterfaceIndex", nic.ifindex)
          .Text(L"Description", description)
          .Text(L"Caption", Caption(index, description))
          .Text(L"MACAddress", nic.mac)
          .Text(L"ServiceName", nic.driver)
          .Number(L"MTU", nic.mtu)
          .Flag(L"IPEnabled", withIp.count(nic.name) != 0)
          .Text(L"DNSHostName", HostName(names));
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

// The bit of a route's Flags field that marks a route through a gateway.
constexpr std::uint32_t kRouteGateway = 0x2;  // RTF_GATEWAY

class RouteSource final : public InstanceSource {
 public:
  explicit RouteSource(fs::path root) : root_(std::move(root)) {}

  // One instance per parsed route, in table order. The ifindex is read from sysfs by interface
  // name and stays NULL when that interface has no readable ifindex.
  std::vector<Instance> Instances() const override {
    const fs::path net = UnderRoot(root_, "/sys/class/net");
    std::vector<Instance> instances;
    for (const RouteEntry& route : ParseRoutes(ReadFileText(UnderRoot(root_, "/proc/net/route")).value_or(""))) {
      const std::optional<std::uint64_t> ifindex = ReadNumber(net / route.interface / "ifindex");
      InstanceBuilder instance(L"Win32_IP4RouteTable");
      instance.Text(L"Destination", route.destination)
          .Text(L"Mask", route.mask)
          .Text(L"NextHop", route.gateway)
          .Text(L"Name", route.destination)
          .Text(L"Caption", route.destination)
          .Text(L"Description", route.destination + " - " + route.mask + " - " + route.gateway)
          .Signed(L"InterfaceIndex", ifindex ? std::optional<std::int64_t>(*ifindex) : std::nullopt)
          .Signed(L"Metric1", route.metric)
          // 4: through a gateway; 3: to a network the machine is on.
          .Number(L"Type", (route.flags & kRouteGateway) != 0 ? 4 : 3);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
};

// Accepts 1 to 8 hex digits of either case and nothing else, so the value never exceeds 32 bits.
// Example: "0101A8C0" gives 0x0101A8C0.
std::optional<std::uint32_t> ParseHex32(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The lowest byte becomes the first octet, which is how the route table's hex words read on a
// little-endian machine. Example: 0x0101A8C0 gives 192.168.1.1.
std::string Dotted(std::uint32_t littleEndian) {
  return std::to_string(littleEndian & 0xFF) + "." + std::to_string(littleEndian >> 8 & 0xFF) + "." +
         std::to_string(littleEndian >> 16 & 0xFF) + "." + std::to_string(littleEndian >> 24 & 0xFF);
}

}  // namespace

// Accepts only six colon-separated pairs of hex digits, 17 characters in all, and upper-cases the
// digits. An all-zero address gives nullopt. Example: "aa:bb:cc:00:11:22" gives
// "AA:BB:CC:00:11:22".
std::optional<std::string> WindowsMacAddress(std::string_view linuxAddress) {
  if (linuxAddress.size() != 17) return std::nullopt;
  std::string out;
  bool allZero = true;
  for (std::size_t i = 0; i < linuxAddress.size(); ++i) {
    const char c = linuxAddress[i];
    // The characters at positions 2, 5, 8, 11 and 14 must be colons.
    if (i % 3 == 2) {
      if (c != ':') return std::nullopt;
      out += ':';
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    if (c != '0') allZero = false;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (allZero) return std::nullopt;
  return out;
}

std::vector<RouteEntry> ParseRoutes(std::string_view text) {
  std::vector<RouteEntry> routes;
  // The first line is taken as the heading and dropped unread.
  TakeLine(text);  // the heading
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
    const std::vector<std::string_view> fields = BlankSeparated(line);
    // A line with fewer than eight fields lacks the Mask column and is skipped.
    if (fields.size() < 8) continue;
    const std::optional<std::uint32_t> destination = ParseHex32(fields[1]);
    const std::optional<std::uint32_t> gateway = ParseHex32(fields[2]);
    const std::optional<std::uint32_t> flags = ParseHex32(fields[3]);
    const std::optional<std::uint64_t> metric = ParseNumber(fields[6]);
    const std::optional<std::uint32_t> mask = ParseHex32(fields[7]);
    // A line with any field that does not parse, or with a metric above INT32_MAX, is skipped
    // whole, so the cast below never changes the metric.
    if (!destination || !gateway || !flags || !metric || *metric > INT32_MAX || !mask) continue;
    routes.push_back({std::string(fields[0]), Dotted(*destination), Dotted(*gateway), Dotted(*mask), *flags,
                      static_cast<std::int64_t>(*metric)});
  }
  return routes;
}

std::unique_ptr<InstanceSource> MakeNetworkAdapterSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<AdapterSource>(std::move(root), std::move(calls));
}

std::unique_ptr<InstanceSource> MakeNetworkAdapterConfigurationSource(std::filesystem::path root,
                                                                      std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<ConfigurationSource>(std::move(root), std::move(calls));
}

std::unique_ptr<InstanceSource> MakeIp4RouteTableSource(std::filesystem::path root) {
  return std::make_unique<RouteSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
