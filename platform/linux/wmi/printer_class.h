// Win32_Printer on Linux: the print queues of CUPS, from the printcap file
// cupsd writes for every user (/run/cups/printcap on Debian, /etc/printcap
// on older systems): each queue's name and description, and whether it is
// this machine's own queue. The default is the one /etc/cups/lpoptions
// names; cupsd keeps the rest of what it knows in files only root reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

struct PrintQueue {
  std::string name;                  // "Plotter_A0"
  std::optional<std::string> info;   // "HP DesignJet T1700"
  std::optional<std::string> host;   // rm=, the machine that holds the queue
};

// The BSD form cupsd writes, "name|info:rm=host:rp=queue:", a queue a line;
// comments and lines without a name are left out.
std::vector<PrintQueue> ParsePrintcap(std::string_view text);

// The queue an lpoptions file names as the default ("Default Office_Laser"
// or "Default Office_Laser/duplex").
std::optional<std::string> ParseDefaultQueue(std::string_view lpoptions);

}  // namespace platform::linux_backend::wmi
