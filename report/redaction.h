// What the report command's --redact option takes out of a report before it
// is sent: serial numbers, UUIDs, the host name, user names (also inside
// paths) and network addresses, each replaced with a placeholder that
// stays the same for the same value throughout one report ("<serial-2>"),
// so that a reader still sees which values are equal.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/sys_info.h"

namespace report {

class Redactor {
 public:
  // `declared` tells which display texts show an identifying property (the
  // WMI property each item of config.xml names); `hostNames` are the names
  // the machine goes by, which are replaced wherever they appear.
  Redactor(const CSysInfo& declared, const std::vector<std::wstring>& hostNames);

  // The value of an item of this display text, redacted.
  std::wstring Value(const std::wstring& display, const std::wstring& value);
  // A text of no particular item (a path, a message), redacted.
  std::wstring Text(const std::wstring& text);

  // Every result's value, redacted in place.
  void Results(OwningList<SystemInfoResults>& results);

 private:
  std::wstring Placeholder(const std::wstring& kind, const std::wstring& value);
  std::wstring UsersInPaths(const std::wstring& text);
  // The text with names, UUIDs and addresses replaced; every IP address in
  // an address's own item, elsewhere only a network path's server.
  std::wstring Scan(const std::wstring& text, bool addressItem);
  void AddHostName(const std::wstring& name);

  // Display text to the kind of what it shows ("serial", "uuid", "host",
  // "user", "address").
  std::map<std::wstring, std::wstring> identifying_;
  std::vector<std::wstring> hostNames_;
  std::vector<std::wstring> userNames_;
  // Kind and value (A-Z lowered) to the placeholder given.
  std::map<std::pair<std::wstring, std::wstring>, std::wstring> given_;
  std::map<std::wstring, int> counts_;
};

}  // namespace report
