/*
 * Turns the CUPS printcap file into Win32_Printer instances, one for each queue line.
 * PrinterSource reads /run/cups/printcap under root_ and falls back to /etc/printcap; if neither
 * can be read, it yields no instances. ParsePrintcap splits the text into PrintQueue records, and
 * ParseDefaultQueue finds the queue that /etc/cups/lpoptions names as the default. Each queue's
 * rm= host is compared with the machine's own name from calls_->Uname() to set Local and Network,
 * and the queue's name is compared with the default to set Default.
 */
#include "platform/linux/wmi/printer_class.h"

#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/line_fields.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

class PrinterSource final : public InstanceSource {
 public:
  PrinterSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    std::optional<std::string> printcap = ReadFileText(UnderRoot(root_, "/run/cups/printcap"));
    if (!printcap) printcap = ReadFileText(UnderRoot(root_, "/etc/printcap"));
    if (!printcap) return {};
    const std::optional<std::string> lpoptions = ReadFileText(UnderRoot(root_, "/etc/cups/lpoptions"));
    // With no lpoptions file, or no usable Default line, every queue's Default is left unset
    // rather than false.
    const std::optional<std::string> standard = lpoptions ? ParseDefaultQueue(*lpoptions) : std::nullopt;
    const std::optional<std::string> host = HostName(calls_->Uname());
    std::vector<Instance> instances;
    for (const PrintQueue& queue : ParsePrintcap(*printcap)) {
      // A queue of this machine is a local printer to Windows, whatever its
      // device; one held by another machine is a network printer.
      std::optional<bool> local;
      // Local stays unset when either name is unknown, so a queue without rm= gets neither Local
      // nor Network. With rm=print1 on a machine named print1, Local is true and Network false.
      if (queue.host && host) local = *queue.host == *host || *queue.host == "localhost";
      InstanceBuilder instance(L"Win32_Printer");
      instance.Text(L"Name", queue.name)
          .Text(L"DeviceID", queue.name)
          .Text(L"Caption", queue.name)
          .Text(L"Comment", queue.info)
          .Text(L"SystemName", queue.host)
          .Flag(L"Local", local)
          .Flag(L"Network", local ? std::optional<bool>(!*local) : std::nullopt)
          .Flag(L"Default", standard ? std::optional<bool>(*standard == queue.name) : std::nullopt);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

std::vector<PrintQueue> ParsePrintcap(std::string_view text) {
  std::vector<PrintQueue> queues;
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    // TakeLine has already taken the line off text, so skipping a blank or # line still lets the
    // loop advance.
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    // Without a colon, substr(0, npos) makes the whole line the names.
    const std::string_view names = line.substr(0, colon);
    const std::size_t bar = names.find('|');
    PrintQueue queue;
    queue.name = std::string(names.substr(0, bar));
    if (queue.name.empty()) continue;
    // For "Plotter_A0|Large plotter:rm=srv:" the name is Plotter_A0 and info is everything after
    // the first bar. A bar with nothing after it leaves info unset.
    if (bar != std::string_view::npos && bar + 1 < names.size()) queue.info = std::string(names.substr(bar + 1));
    std::string_view fields = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    while (!fields.empty()) {
      const std::size_t end = fields.find(':');
      const std::string_view field = fields.substr(0, end);
      fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
      // Every field is scanned, so a later rm= replaces an earlier one. A bare "rm=" is ignored.
      if (field.substr(0, 3) == "rm=" && field.size() > 3) queue.host = std::string(field.substr(3));
    }
    queues.push_back(std::move(queue));
  }
  return queues;
}

std::optional<std::string> ParseDefaultQueue(std::string_view lpoptions) {
  while (!lpoptions.empty()) {
    const std::vector<std::string_view> fields = BlankSeparated(TakeLine(lpoptions));
    if (fields.size() < 2 || fields[0] != "Default") continue;
    // An instance of a queue is "queue/instance".
    const std::string_view queue = fields[1].substr(0, fields[1].find('/'));
    // A Default line with an empty queue part, such as "Default /duplex", is passed over and the
    // search goes on; the first usable line wins.
    if (!queue.empty()) return std::string(queue);
  }
  return std::nullopt;
}

std::unique_ptr<InstanceSource> MakePrinterSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<PrinterSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
