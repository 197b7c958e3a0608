/*
 * Runs the report as a command, with no window. It parses the arguments into Options and checks
 * the output folder before anything is collected. It then drives CVeloInspectDlg through the
 * handlers the window calls (OnInitDialog, OnVersionSelected, OnSysInfo, OnCreateReport), with a
 * HeadlessMainDialog as the view. The dialog gets the host's platform with only the console
 * swapped for StderrConsole, so config diagnostics go to standard error. The handlers must run in
 * that order, since each reads what the earlier ones left in the dialog and the view's selector.
 * Gaps found along the way turn a written report's exit status into kExitIncomplete.
 */
#include "ui/headless/report_command.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/veloinspect_dlg.h"
#include "model/config_reader.h"
#include "product/velo_version.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/platform.h"
#include "report/summary_report.h"
#include "ui/headless/console_text.h"
#include "ui/headless/headless_view.h"

namespace ui::headless {

namespace {

// Usage replaces %PROGRAM% at the position find returns, so this text must keep that placeholder
// exactly once.
const wchar_t* const kUsage =
    L"Usage: %PROGRAM% [--version NAME] [--output DIR] [--list] [--help]\n"
    L"\n"
    L"Writes the Velotrace Inspector summary report without opening a window:\n"
    L"reads config.xml beside the program, finds the installed Velotrace versions,\n"
    L"collects the chosen version's settings and the system information, and\n"
    L"writes \"Velotrace Inspector summary for <version>.txt\" - the same file, byte\n"
    L"for byte, that the windowed program's \"Create report\" writes.\n"
    L"\n"
    L"  --version NAME  the installed version to report on, as the version list\n"
    L"                  names it (letter case does not matter); by default the\n"
    L"                  last installed version\n"
    L"  --output DIR    the folder to write the report into; by default the\n"
    L"                  current directory\n"
    L"  --list          list the installed versions (* marks the default) and stop\n"
    L"  --help          show this text and stop\n"
    L"\n"
    L"Problems are reported on standard error. The exit status is 0 when the\n"
    L"report was written, 1 when it was not, 2 for a wrong command line, and 4\n"
    L"when it was written but is incomplete: config.xml stopped at a fault, no\n"
    L"installation was found, or a driver did not answer; standard error then\n"
    L"says what is missing, one line each.";

// The diagnostics of reading config.xml go to standard error, so that
// standard output holds only what the command itself says.
class StderrConsole final : public platform::Console {
 public:
  // Converts to UTF-8 and writes the bytes with no line end added, so the text's own line ends are
  // kept.
  void Print(const std::wstring& text) override {
    const std::string bytes = text::ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  }
};

// An empty optional means the default the usage text gives: the last installed version, or the
// current directory.
struct Options {
  std::optional<std::wstring> version;
  std::optional<std::wstring> output;
  bool list = false;
  bool help = false;
};

// Stops at the first bad argument, returning nullopt with the message in error, and never looks at
// the arguments after it. A repeated option keeps its last value. For example, {"--output", "out",
// "--list"} gives output "out" and list true.
std::optional<Options> ParseArguments(const std::vector<std::wstring>& arguments, std::wstring& error) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    // Takes the value after '=' when there is one. Otherwise it takes the next argument, advancing
    // i so that argument is not parsed again; a next argument that starts with "--" is still taken
    // as the value.
    auto value = [&](const std::wstring& name, std::optional<std::wstring>& into) {
      const std::wstring prefix = name + L"=";
      if (argument.rfind(prefix, 0) == 0) {
        into = argument.substr(prefix.size());
      } else if (i + 1 < arguments.size()) {
        into = arguments[++i];
      } else {
        error = name + L" needs a value";
      }
    };
    if (argument == L"--help" || argument == L"-h") {
      options.help = true;
    } else if (argument == L"--list") {
      options.list = true;
    } else if (argument == L"--version" || argument.rfind(L"--version=", 0) == 0) {
      value(L"--version", options.version);
    } else if (argument == L"--output" || argument.rfind(L"--output=", 0) == 0) {
      value(L"--output", options.output);
    } else {
      error = L"unknown argument: " + argument;
    }
    // Checked after every argument, so parsing ends as soon as either the lambda or the
    // unknown-argument case set an error.
    if (!error.empty()) return std::nullopt;
  }
  return options;
}

std::wstring Usage(const std::wstring& programName) {
  std::wstring usage = kUsage;
  const std::wstring placeholder = L"%PROGRAM%";
  usage.replace(usage.find(placeholder), placeholder.size(), programName);
  return usage;
}

int Fail(const std::wstring& programName, const std::wstring& message) {
  WriteLine(stderr, programName + L": " + message);
  return kExitFailure;
}

// Why --output cannot be written into, or nothing when it names a folder.
std::optional<std::wstring> OutputFolderProblem(const std::wstring& folder) {
  // The error_code overload reports failures in failed instead of throwing.
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(folder), failed);
  // Checked in order: a folder is fine, any other existing entry is not a folder, and otherwise
  // the system's message is used, or "no such folder" when status reported no error.
  if (std::filesystem::is_directory(status)) return std::nullopt;
  if (std::filesystem::exists(status)) return L"it is not a folder";
  return failed ? text::FromUtf8(failed.message()) : L"no such folder";
}

std::wstring ConfigFaultLine(const std::wstring& path, const ConfigFault& fault) {
  std::wstring line = path + L" stopped at a fault (0x" + text::Hex8(static_cast<std::uint32_t>(fault.result)) + L")";
  // A line of 0 means the fault has no position, so line and column are left out.
  if (fault.position.line != 0) {
    line += L" at line " + std::to_wstring(fault.position.line) + L", column " + std::to_wstring(fault.position.column);
  }
  return line + L"; everything it declares after that is missing";
}

// True when the folder a version names exists, as far as its files can be
// reached: a drive letter that leads nowhere makes every product value "?".
bool FolderExists(platform::FileSystem& files, std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // Trailing separators were stripped first, so "C:\" becomes "C:" for the drive case below. A
  // path made only of separators ends empty and counts as missing.
  if (folder.empty()) return false;
  // A drive's root has no entry of its own in its parent; look into it.
  if (folder.size() == 2 && folder[1] == L':') return !files.Find(folder + L"\\*").empty();
  // Only a found entry marked as a directory counts; a file with that name gives false.
  for (const platform::FoundFile& found : files.Find(folder)) {
    if (found.directory) return true;
  }
  return false;
}

// What makes the report incomplete before the machine is asked anything.
std::vector<std::wstring> InstallationGaps(CVeloInspectDlg& dialog, platform::HostPlatform& host,
                                           platform::Platform& machine) {
  // Only the config fault and an empty version list are checked here. The caller adds the
  // unreachable folder and the host's incidents.
  std::vector<std::wstring> gaps;
  if (dialog.ConfigFaultSeen()) {
    gaps.push_back(ConfigFaultLine(ConfigFilePath(machine.process), *dialog.ConfigFaultSeen()));
  }
  if (dialog.Versions().empty()) gaps.push_back(L"no Velotrace installation found in " + host.InstallationsPlace());
  return gaps;
}

// One standard-error line per gap, in the order they were gathered.
int Incomplete(const std::wstring& programName, const std::vector<std::wstring>& gaps) {
  for (const std::wstring& gap : gaps) WriteLine(stderr, programName + L": report incomplete: " + gap);
  return kExitIncomplete;
}

}  // namespace

// Returns kExitUsage for a bad command line, kExitOk for help, for list, or for a complete report,
// kExitFailure when nothing was written, and kExitIncomplete when the report was written with
// gaps.
int RunReportCommand(const std::wstring& programName, const std::vector<std::wstring>& arguments,
                     std::uintptr_t nativeWindow) {
  std::wstring error;
  const std::optional<Options> options = ParseArguments(arguments, error);
  if (!options) {
    WriteLine(stderr, programName + L": " + error);
    WriteLine(stderr, Usage(programName));
    return kExitUsage;
  }
  // Help is checked before the output folder and before the host is created, so it wins over every
  // other option.
  if (options->help) {
    WriteLine(stdout, Usage(programName));
    return kExitOk;
  }

  // A folder that cannot take the report is said before the collection, not
  // after it.
  if (options->output) {
    if (const std::optional<std::wstring> problem = OutputFolderProblem(*options->output)) {
      return Fail(programName, L"cannot write into " + *options->output + L": " + *problem);
    }
  }

  const auto host = platform::CreateHostPlatform();
  platform::Platform& machine = host->Get();
  StderrConsole console;
  // Every member is taken from machine except the console, so only the config diagnostics are
  // redirected.
  const platform::Platform platform{machine.xml,      machine.process, console,         machine.registry,
                                    machine.files,    machine.versions, machine.wmi,    machine.cpu,
                                    machine.memory,   machine.security, machine.display, machine.opengl,
                                    machine.opencl,   machine.clock,    machine.outputs};
  HeadlessMainDialog view(nativeWindow);
  CVeloInspectDlg dialog(platform, view);

  // The same start as the window's: config.xml, the versions, the product
  // settings of the last installed one. A missing config.xml has already
  // been reported.
  dialog.OnInitDialog();
  // The view records an end of the dialog during the start, for example for a missing config.xml.
  // Nothing was collected then, so the command fails without a further message.
  if (view.Ended()) return kExitFailure;

  const MemoryComboBox& selector = view.Selector();
  // The '*' marks the item OnInitDialog selected, which is the default version. The listing exits
  // 0 even when it is empty, with a note on standard error.
  if (options->list) {
    for (int i = 0; i < selector.GetCount(); ++i) {
      WriteLine(stdout, (i == selector.GetCurSel() ? L"* " : L"  ") + selector.GetItemText(i));
    }
    if (selector.GetCount() == 0) {
      WriteLine(stderr, programName + L": no Velotrace installation found in " + host->InstallationsPlace());
    }
    return kExitOk;
  }

  if (options->version) {
    int chosen = -1;
    // Letters are compared after ASCII lowercasing only, and the first matching item wins.
    for (int i = 0; i < selector.GetCount() && chosen < 0; ++i) {
      if (text::LowerAscii(selector.GetItemText(i)) == text::LowerAscii(*options->version)) chosen = i;
    }
    if (chosen < 0) {
      std::wstring installed;
      for (int i = 0; i < selector.GetCount(); ++i) installed += (i ? L", " : L"") + selector.GetItemText(i);
      return Fail(programName, L"no installed Velotrace version is named \"" + *options->version + L"\" (installed: " +
                                   (installed.empty() ? L"none" : installed) + L")");
    }
    // OnVersionSelected runs only for a different choice, so the default version's settings,
    // already read by OnInitDialog, are not read twice.
    if (chosen != selector.GetCurSel()) {
      view.VersionSelector().SetCurSel(chosen);
      dialog.OnVersionSelected();
    }
  }

  std::vector<std::wstring> gaps = InstallationGaps(dialog, *host, machine);
  const int selected = selector.GetCurSel();
  // The bounds check covers a selector with no selection (-1) and an index past the dialog's
  // version list.
  if (selected >= 0 && static_cast<std::size_t>(selected) < dialog.Versions().size()) {
    const CVeloVersion& version = *dialog.Versions()[static_cast<std::size_t>(selected)];
    // A version whose directory is kPlaceholder has no folder to check.
    if (version.directory != CVeloVersion::kPlaceholder && !FolderExists(machine.files, version.directory)) {
      gaps.push_back(L"the installation folder " + version.directory + L" of " + version.name +
                     L" cannot be reached");
    }
  }

  // The system information must be collected before OnCreateReport, because the report contains
  // it.
  dialog.OnSysInfo();

  if (options->output) {
    std::error_code failed;
    // The working directory is changed because OnCreateReport is given no folder and writes into
    // the current one. A failure here is still possible after the earlier check, for example when
    // the folder was removed meanwhile.
    std::filesystem::current_path(std::filesystem::path(*options->output), failed);
    if (failed) return Fail(programName, L"cannot write into " + *options->output + L": " + text::FromUtf8(failed.message()));
  }
  dialog.OnCreateReport();
  const std::optional<report::ReportOutcome>& outcome = dialog.LastReport();
  // No outcome at all and an outcome that was not created both fail; only the second has a path
  // and a reason to report.
  if (!outcome || !outcome->created) {
    return Fail(programName, outcome ? L"the report " + outcome->path + L" was not written: " + outcome->reason
                                     : L"the report was not written");
  }
  WriteLine(stdout, outcome->path);
  // Incidents the host saw during collection, such as a driver that did not answer, are added only
  // once the report exists, so they can only make it incomplete.
  for (const std::wstring& incident : host->Seen().Lines()) gaps.push_back(incident);
  return gaps.empty() ? kExitOk : Incomplete(programName, gaps);
}

}  // namespace ui::headless
