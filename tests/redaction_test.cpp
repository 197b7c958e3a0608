// What --redact takes out of a report: a collection that holds every kind of
// name and number it replaces, written as the text report and the JSON
// document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/utf.h"
#include "report/redaction.h"
#include "report/report_json.h"
#include "report/summary_report.h"

namespace {

// Builds one hardware item from its name, query and entries, and hands ownership to the model's
// hardware list; the entries pair each display label with the property it is read from.
void Declare(CSysInfo& model, const std::wstring& name, const std::wstring& query,
             const std::vector<InfoEntry>& entries) {
  auto item = std::make_unique<Hardware>();
  item->name = name;
  item->query = query;
  item->entries = entries;
  model.hardwareItems.push_back(std::move(item));
}

// A workstation's collection with every kind of identifying value, and
// values that look like them but are none.
void Collect(CSysInfo& model) {
  Declare(model, L"PC", L"SELECT * FROM Win32_ComputerSystem",
          {{L"Computer name", L"Name"}, {L"Signed-in user", L"UserName"}, {L"Computer model", L"Model"}});
  Declare(model, L"PC", L"SELECT UUID FROM Win32_ComputerSystemProduct", {{L"Machine UUID", L"UUID"}});
  Declare(model, L"PC", L"SELECT * FROM Win32_BIOS", {{L"BIOS serial", L"SerialNumber"}});
  Declare(model, L"DISK", L"SELECT * FROM Win32_DiskDrive", {{L"Disk serial", L"SerialNumber"}});
  Declare(model, L"MEMORY", L"SELECT * FROM Win32_PhysicalMemory", {{L"Module serial", L"SerialNumber"}});
  Declare(model, L"PC", L"SELECT * FROM Win32_NetworkAdapterConfiguration",
          {{L"IP address", L"IPAddress"}, {L"MAC address", L"MACAddress"}});
  // The display labels given to AddResult are the same ones declared above, and ValueOf looks
  // values up by that label.
  model.AddResult(L"Computer name", L"WS-ANA-07", CategoryHardware);
  model.AddResult(L"Signed-in user", L"CORP\\ana.berg", CategoryHardware);
  model.AddResult(L"Computer model", L"Precision 7865 Tower", CategoryHardware);
  model.AddResult(L"Machine UUID", L"4C4C4544-0042-3510-8051-B7C04F4D3232", CategoryHardware);
  model.AddResult(L"BIOS serial", L"7B5QRS3", CategoryHardware);
  model.AddResult(L"Disk serial", L"S4EWNX0R812345", CategoryHardware);
  // Two disks give the same label twice, so the cases tell them apart by occurrence, and the
  // module serial repeats the first disk's number on purpose.
  model.AddResult(L"Disk serial", L"WD-WX12A3456789", CategoryHardware);
  model.AddResult(L"Module serial", L"S4EWNX0R812345", CategoryHardware);
  model.AddResult(L"IP address", L"192.168.17.40", CategoryHardware);
  model.AddResult(L"MAC address", L"3C:52:82:0A:1B:2C", CategoryHardware);
  // The next two values only resemble identifying data, a dotted version and a path, and must come
  // through unchanged, or only partly changed where a user name sits inside.
  model.AddResult(L"OpenCL runtime version", L"3.0.0.1", CategoryHardware);
  model.AddResult(L"Volume", L"/home/ana.berg/projects", CategoryHardware);
  model.AddResult(L"Install directory", L"C:\\Program Files\\Brennick\\Velotrace 2024\\", CategoryProduct);
  model.AddResult(L"User directory", L"C:\\Users\\ana.berg\\Documents\\Velotrace\\", CategoryProduct);
  model.AddResult(L"Shared directory", L"\\\\WS-ANA-07\\cad\\shared\\", CategoryProduct);
  model.AddResult(L"Temp directory", L"\\\\10.1.2.3\\scratch\\ana.berg\\tmp", CategoryProduct);
  model.AddResult(L"Start-up config", L"C:\\Users\\Public\\Documents\\Velotrace 2024\\velox.config", CategoryProduct);
  model.AddResult(L"Non-Velotrace C-Hook", L"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}.dll", CategoryAddIn);
}

// Returns the value of the nth entry, counting from zero, whose label matches, walking results and
// their entries in stored order. With nth = 1, the first match tests 1 == 0 and only counts down
// to 0, so the second match is returned. "<missing>" makes an absent label fail the comparison
// visibly.
std::wstring ValueOf(const CSysInfo& model, const std::wstring& display, int nth = 0) {
  for (const auto& result : model.results) {
    for (const InfoEntry& entry : result->entries) {
      if (entry.display == display && nth-- == 0) return entry.value;
    }
  }
  return L"<missing>";
}

TEST(Redactor, TakesOutEveryNameAndNumberThatIdentifiesAndKeepsTheRest) {
  CSysInfo model;
  Collect(model);
  // The host is given here only as a lower-case qualified name, yet the expectations still want
  // the upper-case short computer name replaced by <host>.
  report::Redactor redactor(model, {L"ws-ana-07.corp.example"});
  // Redaction rewrites the collected results in place, so ValueOf below reads the redacted values.
  redactor.Results(model.results);

  struct Case {
    const char* name;
    std::wstring display;
    int nth;
    std::wstring want;
  };
  // Within each kind, placeholders are numbered in the order the values were added. A value seen
  // before keeps its first number, so the module serial repeats <serial-2>. The one user name
  // becomes <user-1> wherever it appears, bare or inside a path.
  const Case cases[] = {
      {"the host name", L"Computer name", 0, L"<host>"},
      {"a user, without the domain", L"Signed-in user", 0, L"<user-1>"},
      {"a model is no identity", L"Computer model", 0, L"Precision 7865 Tower"},
      {"the machine's UUID", L"Machine UUID", 0, L"<uuid-1>"},
      {"the BIOS serial", L"BIOS serial", 0, L"<serial-1>"},
      {"a disk serial", L"Disk serial", 0, L"<serial-2>"},
      {"another disk, another placeholder", L"Disk serial", 1, L"<serial-3>"},
      {"the same number, the same placeholder", L"Module serial", 0, L"<serial-2>"},
      {"an IP address", L"IP address", 0, L"<ip-1>"},
      {"a MAC address", L"MAC address", 0, L"<mac-1>"},
      {"a version that looks like an address", L"OpenCL runtime version", 0, L"3.0.0.1"},
      {"a user in a Linux path", L"Volume", 0, L"/home/<user-1>/projects"},
      {"a path without a user", L"Install directory", 0, L"C:\\Program Files\\Brennick\\Velotrace 2024\\"},
      {"a user in a Windows path", L"User directory", 0, L"C:\\Users\\<user-1>\\Documents\\Velotrace\\"},
      {"the host in a network path", L"Shared directory", 0, L"\\\\<host>\\cad\\shared\\"},
      {"a server's address and a user's name in a path", L"Temp directory", 0, L"\\\\<ip-2>\\scratch\\<user-1>\\tmp"},
      {"the public profile is no person", L"Start-up config", 0,
       L"C:\\Users\\Public\\Documents\\Velotrace 2024\\velox.config"},
      {"a UUID inside a name", L"Non-Velotrace C-Hook", 0, L"{<uuid-2>}.dll"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueOf(model, c.display, c.nth), c.want) << c.name;
}

TEST(Redactor, NeitherReportHoldsWhatWasTakenOut) {
  CSysInfo model;
  Collect(model);
  // This time the host is given in upper case, while the list of forbidden fragments also holds
  // its lower-case spelling, so both spellings must be gone.
  report::Redactor redactor(model, {L"WS-ANA-07"});
  redactor.Results(model.results);
  report::ReportFacts facts;
  facts.toolName = L"VeloInspect";
  facts.toolVersion = L"2.0.1";
  facts.date = {2026, 12, 13};
  facts.results = &model.results;
  facts.systemInfoCollected = true;
  // Paths that reach the JSON only through facts, not through the results, are passed through
  // redactor.Text first, so a leak there would also fail the search below.
  facts.versions = {{L"velotrace 2024", redactor.Text(L"C:\\Apps\\Velotrace 2024"),
                     redactor.Text(L"C:\\Users\\ana.berg\\Documents\\Velotrace"), std::nullopt, L"Inch"}};
  // Both outputs are searched as byte strings: the text report after encoding, and the JSON
  // document.
  const std::string documents[] = {
      report::EncodeReportText(report::SummaryReportText(model.results, true, L"velotrace 2024", facts.date)),
      report::ReportJson(facts)};
  // Several entries are only the first part of a value, so even a partly kept number is caught.
  const std::string secrets[] = {"WS-ANA-07", "ws-ana-07", "ana.berg", "4C4C4544", "7B5QRS3", "S4EWNX0R812345",
                                 "WD-WX12A3456789", "192.168.17.40", "3C:52:82", "10.1.2.3", "0A1B2C3D"};
  for (const std::string& document : documents) {
    for (const std::string& secret : secrets) EXPECT_EQ(document.find(secret), std::string::npos) << secret;
    // The positive checks prove the documents still carry results: a placeholder, and the model
    // name that is no identity.
    EXPECT_NE(document.find("<serial-3>"), std::string::npos);
    EXPECT_NE(document.find("Precision 7865 Tower"), std::string::npos);
  }
}

}  // namespace
