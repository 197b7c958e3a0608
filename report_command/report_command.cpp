/*
 * Runs the report without a window. It parses the command line, then handles help, version, and
 * any unusable folder, requirements file or comparison document before collecting anything. It
 * then drives CVeloInspectDlg through HeadlessMainDialog the way the window would. The order
 * matters: the dialog's start reads config.xml and the versions, an installation is chosen, the
 * gaps are gathered, and OnSysInfo collects. After that, the working directory moves to --output,
 * requirements are checked on the raw values, and only then is everything redacted. The text
 * report comes from the dialog's own report step and the JSON one from ReportFacts; the exit
 * status ranks requirement failures above an incomplete report.
 */
#include "report_command/report_command.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "app/about_box.h"
#include "app/item_names.h"
#include "app/veloinspect_dlg.h"
#include "model/config_reader.h"
#include "product/velo_version.h"
#include "base/text.h"
#include "base/utf.h"
#include "platform/platform.h"
#include "report/comparison.h"
#include "report/redaction.h"
#include "report/report_json.h"
#include "report/requirements.h"
#include "report/summary_report.h"
#include "report_command/console_text.h"
#include "report_command/headless_view.h"

namespace ui::headless {

namespace {

#if defined(_WIN32)
// Windows has no --root option, so both macros are empty strings and the literal concatenation
// adds nothing to the usage text.
#define VELOINSPECT_ROOT_SYNOPSIS ""
#define VELOINSPECT_ROOT_OPTION ""
#else
// Another machine's files, captured by scripts/capture-machine.
#define VELOINSPECT_ROOT_SYNOPSIS " [--root DIR]"
// One wide literal per line; adjacent literals join into kUsage where the macro is placed.
#define VELOINSPECT_ROOT_OPTION                                                       \
  L"  --root DIR        read the hardware and the operating system from a machine\n" \
  L"                    captured into DIR by scripts/capture-machine (its /proc,\n"   \
  L"                    /sys, /run/udev, /etc and PCI id list) instead of this one\n"
#endif

// %PROGRAM% and %*% are placeholders that Usage replaces with the program's name and with blanks
// of the same width.
const wchar_t* const kUsage =
    L"Usage: %PROGRAM% [--installation NAME] [--output DIR] [--format FORMATS] [--check FILE]\n"
    L"       %*% [--compare OLD.json] [--redact]" VELOINSPECT_ROOT_SYNOPSIS L"\n"
    L"       %PROGRAM% --list | --help | --version\n"
    L"\n"
    L"Writes the Velotrace Inspector summary report without opening a window:\n"
    L"reads config.xml beside the program, finds the installed Velotrace versions,\n"
    L"collects the chosen version's settings and the system information, and\n"
    L"writes \"Velotrace Inspector summary for <version>.txt\" - the same file, byte\n"
    L"for byte, that the windowed program's \"Create report\" writes.\n"
    L"\n"
    L"  --installation NAME\n"
    L"                    the installed version to report on, as the version list\n"
    L"                    names it (letter case does not matter); by default the\n"
    L"                    last installed version\n"
    L"  --output DIR      the folder to write the report into; by default the\n"
    L"                    current directory\n"
    L"  --format FORMATS  text (the default), json, or text,json: the JSON document\n"
    L"                    \"Velotrace Inspector summary for <version>.json\" of the\n"
    L"                    same collection, instead of the text report or beside it\n"
    L"  --check FILE      check the collection against the requirements in FILE\n"
    L"                    and print a line for each: PASS, FAIL or WARN\n"
    L"  --compare OLD.json\n"
    L"                    say what changed since that earlier JSON document of\n"
    L"                    the machine: a line for each item added, removed or\n"
    L"                    changed, and the same in this run's JSON document\n"
    L"  --redact          replace serial numbers, UUIDs, the host name, user names\n"
    L"                    (also in paths) and network addresses with placeholders\n"
    L"                    such as <serial-1>, the same for the same value\n"
    VELOINSPECT_ROOT_OPTION
    L"  --list            list the installed versions (* marks the default) and stop\n"
    L"  -h, --help        show this text and stop\n"
    L"  --version         show the program's name and version and stop\n"
    L"\n"
    L"The path of each report written is printed on standard output; problems are\n"
    L"reported on standard error. The exit status is 0 when the report was\n"
    L"written (and every requirement of severity fail is met), 1 when it was\n"
    L"not, 2 for a wrong command line or requirements file, 3 when a requirement\n"
    L"of severity fail is not met, and 4 when the report was written but is\n"
    L"incomplete: config.xml stopped at a fault, no installation was found, or a\n"
    L"driver did not answer; standard error then says what is missing, one line\n"
    L"each. 3 takes precedence over 4.";

// The diagnostics of reading config.xml go to standard error, so that
// standard output holds only what the command itself says.
class StderrConsole final : public platform::Console {
 public:
  // The text is written as given, with no line feed added and no flush, so the config reader's own
  // line breaks are kept.
  void Print(const std::wstring& text) override {
    const std::string bytes = text::ToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  }
};

// The text format starts on and JSON off. A --format value rewrites both flags, and the raw value
// is kept for the error message.
struct Options {
  std::optional<std::wstring> installation;
  std::optional<std::wstring> output;
  std::optional<std::wstring> format;
  std::optional<std::wstring> check;
  std::optional<std::wstring> root;
  std::optional<std::wstring> compare;
  bool text = true;
  bool json = false;
  bool list = false;
  bool help = false;
  bool version = false;
  bool redact = false;
};

// "text", "json" or both, parted by a comma, in any order.
bool ParseFormats(const std::wstring& formats, Options& options) {
  // Each --format replaces the earlier choice, so "json" alone turns the text report off.
  options.text = options.json = false;
  std::size_t start = 0;
  // The <= lets the piece after the last comma be checked too. For "text,json", the pieces are
  // "text" (0 to 4) and "json" (5 to 9), and then start is 10, past the size, which ends the loop.
  // For "text," the final piece is empty and is rejected, as is an empty value.
  while (start <= formats.size()) {
    std::size_t end = formats.find(L',', start);
    if (end == std::wstring::npos) end = formats.size();
    const std::wstring format = formats.substr(start, end - start);
    if (format == L"text") {
      options.text = true;
    } else if (format == L"json") {
      options.json = true;
    } else {
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<Options> ParseArguments(const std::vector<std::wstring>& arguments, std::wstring& error) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    // Takes the value either from "--name=value" or from the next argument. The next argument is
    // consumed even if it starts with '-', and "--output=" gives an empty value. When no value is
    // left, only the error is set.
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
    } else if (argument == L"--redact") {
      options.redact = true;
    } else if (argument == L"--version") {
      options.version = true;
    } else if (argument.rfind(L"--version=", 0) == 0) {
      // Earlier versions of the command chose the installation with it.
      error = L"--version takes no value; the installation is chosen with --installation NAME";
    } else if (argument == L"--installation" || argument.rfind(L"--installation=", 0) == 0) {
      value(L"--installation", options.installation);
    } else if (argument == L"--output" || argument.rfind(L"--output=", 0) == 0) {
      value(L"--output", options.output);
    } else if (argument == L"--format" || argument.rfind(L"--format=", 0) == 0) {
      value(L"--format", options.format);
      // The error check comes first because a missing value leaves options.format unset, and it
      // must not be dereferenced.
      if (error.empty() && !ParseFormats(*options.format, options)) {
        error = L"unknown format \"" + *options.format + L"\" (formats: text, json, text,json)";
      }
    } else if (argument == L"--check" || argument.rfind(L"--check=", 0) == 0) {
      value(L"--check", options.check);
    } else if (argument == L"--compare" || argument.rfind(L"--compare=", 0) == 0) {
      value(L"--compare", options.compare);
#if !defined(_WIN32)
    } else if (argument == L"--root" || argument.rfind(L"--root=", 0) == 0) {
      value(L"--root", options.root);
#endif
    } else if (argument.rfind(L"-", 0) == 0) {
      // Any other word starting with '-' is refused, which includes "--root" on Windows.
      error = L"unknown option '" + argument + L"'";
    } else {
      error = L"unexpected argument '" + argument + L"'";
    }
    // The first error stops parsing, so --help after a bad option is never seen.
    if (!error.empty()) return std::nullopt;
  }
  return options;
}

std::wstring Usage(const std::wstring& programName) {
  std::wstring usage = kUsage;
  const auto replace = [&](const std::wstring& placeholder, const std::wstring& with) {
    // Replaces every occurrence, searching again from the start after each replacement.
    for (std::size_t at; (at = usage.find(placeholder)) != std::wstring::npos;) usage.replace(at, placeholder.size(), with);
  };
  replace(L"%PROGRAM%", programName);
  // A continued synopsis line starts below the program's name.
  replace(L"%*%", std::wstring(programName.size(), L' '));
  return usage;
}

// A file's bytes, or false and why not. A report document is small: a file
// beyond this is none, and is not read into memory.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& problem) {
  // 64 << 20 bytes is 64 MiB, or 67,108,864 bytes.
  constexpr std::uintmax_t kLargestDocument = 64u << 20;
  const std::filesystem::path file(path);
  std::error_code failed;
  // An error code here means the existence could not be decided, and that system message is given
  // instead of "no such file".
  if (!std::filesystem::exists(file, failed)) {
    problem = failed ? failed.message() : "no such file";
    return false;
  }
  if (!std::filesystem::is_regular_file(file, failed)) {
    problem = "it is not a file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, failed);
  if (failed || size > kLargestDocument) {
    problem = failed ? failed.message() : "it is larger than any report";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading to the end sets eofbit. A stream that is false without eof, such as one that failed to
  // open, counts as unreadable.
  if (!in && !in.eof()) {
    problem = "it cannot be read";
    return false;
  }
  return true;
}

// The names the machine goes by, as WMI gives them.
std::vector<std::wstring> HostNames(platform::Wmi& wmi) {
  // Name is asked first and DNSHostName second, so the first name is Name's when WMI gives one.
  // Empty and non-string values are skipped, and duplicates are kept.
  std::vector<std::wstring> names;
  for (const wchar_t* property : {L"Name", L"DNSHostName"}) {
    const platform::WmiAnswer answer =
        wmi.Query(std::wstring(L"SELECT ") + property + L" FROM Win32_ComputerSystem", property);
    for (const platform::WmiValue& value : answer.values) {
      if (value.type == platform::WmiValue::Type::String && !value.text.empty()) names.push_back(value.text);
    }
  }
  return names;
}

// Prints "program: message" on standard error and returns exit status 1.
int Fail(const std::wstring& programName, const std::wstring& message) {
  WriteLine(stderr, programName + L": " + message);
  return kExitFailure;
}

// Why a folder given on the command line cannot be used, or nothing when it
// is a folder.
std::optional<std::wstring> FolderProblem(const std::wstring& folder) {
  std::error_code failed;
  // status follows symbolic links, so a link to a folder is accepted as a folder.
  const std::filesystem::file_status status = std::filesystem::status(std::filesystem::path(folder), failed);
  if (std::filesystem::is_directory(status)) return std::nullopt;
  if (std::filesystem::exists(status)) return L"it is not a folder";
  // Without a usable status, the system's message is preferred to "no such folder".
  return failed ? text::FromUtf8(failed.message()) : L"no such folder";
}

std::wstring ConfigFaultLine(const std::wstring& path, const ConfigFault& fault) {
  std::wstring line = path + L" stopped at a fault (0x" + text::Hex8(static_cast<std::uint32_t>(fault.result)) + L")";
  // A line of 0 means the fault has no position in the file, so none is printed.
  if (fault.position.line != 0) {
    line += L" at line " + std::to_wstring(fault.position.line) + L", column " + std::to_wstring(fault.position.column);
  }
  return line + L"; everything it declares after that is missing";
}

// True when the folder a version names exists, as far as its files can be
// reached: a drive letter that leads nowhere makes every product value "?".
bool FolderExists(platform::FileSystem& files, std::wstring folder) {
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  // A folder made only of separators is treated as missing.
  if (folder.empty()) return false;
  // A drive's root has no entry of its own in its parent; look into it.
  if (folder.size() == 2 && folder[1] == L':') return !files.Find(folder + L"\\*").empty();
  // Finding the folder's own name lists its entry in the parent; only a directory entry counts.
  // For example, "D:\Velo\" is looked up as "D:\Velo", while "C:\" becomes "C:" and is searched as
  // "C:\*".
  for (const platform::FoundFile& found : files.Find(folder)) {
    if (found.directory) return true;
  }
  return false;
}

// What makes the report incomplete before the machine is asked anything.
std::vector<platform::Incident> InstallationGaps(CVeloInspectDlg& dialog,
                                                 platform::Platform& machine) {
  // Each gap is a pair of tags and a text line. The text is what standard error shows and what
  // redaction rewrites.
  std::vector<platform::Incident> gaps;
  if (dialog.ConfigFaultSeen()) {
    gaps.push_back({L"config", L"fault", ConfigFaultLine(ConfigFilePath(machine.process), *dialog.ConfigFaultSeen())});
  }
  if (dialog.Versions().empty()) {
    gaps.push_back({L"installation", L"not-found", L"no Velotrace installation found in " + machine.registry.Place()});
  }
  return gaps;
}

std::vector<report::InstalledVersion> InstalledVersions(const VersionList& versions) {
  // The version model's placeholder text becomes an absent value, so it is never reported as a
  // path.
  auto known = [](const std::wstring& text) {
    return text == CVeloVersion::kPlaceholder ? std::nullopt : std::optional<std::wstring>(text);
  };
  std::vector<report::InstalledVersion> installed;
  for (const auto& version : versions) {
    installed.push_back({version->name, known(version->directory), known(version->userDir),
                         known(version->sharedDir), known(version->startupUnits)});
  }
  return installed;
}

std::wstring RequirementsProblem(const std::wstring& path, const report::RequirementsError& error) {
  // Gives "FILE:12: text", or "FILE: text" when the error has no line number.
  return path + (error.line != 0 ? L":" + std::to_wstring(error.line) : std::wstring()) + L": " + error.text;
}

}  // namespace

int RunReportCommand(const std::wstring& programName, const std::vector<std::wstring>& arguments,
                     std::uintptr_t nativeWindow) {
  std::wstring error;
  const std::optional<Options> options = ParseArguments(arguments, error);
  // Exit status 2 for any command-line mistake.
  if (!options) {
    // One line that says what is wrong, as command-line tools do, rather
    // than the whole help burying it.
    WriteLine(stderr, programName + L": " + error);
    WriteLine(stderr, L"Try '" + programName + L" --help' for more information.");
    return kExitUsage;
  }
  // Help is checked before version, so "--help --version" prints only the help.
  if (options->help) {
    WriteLine(stdout, Usage(programName));
    return kExitOk;
  }
  if (options->version) {
    WriteLine(stdout, programName + L" (VeloInspect) " + app::kProgramVersion);
    return kExitOk;
  }

  // A folder that cannot take the report is said before the collection, not
  // after it.
  if (options->output) {
    // The output folder is only checked here; the working directory moves into it later, after
    // collection.
    if (const std::optional<std::wstring> problem = FolderProblem(*options->output)) {
      return Fail(programName, L"cannot write into " + *options->output + L": " + *problem);
    }
  }

#if defined(_WIN32)
  const auto host = platform::CreateHostPlatform();
#else
  if (options->root) {
    if (const std::optional<std::wstring> problem = FolderProblem(*options->root)) {
      return Fail(programName, L"cannot read the captured machine in " + *options->root + L": " + *problem);
    }
  }
  // A captured root swaps the whole host platform, so every probe reads the captured files instead
  // of this machine.
  const auto host = options->root ? platform::CreateCapturedHostPlatform(std::filesystem::path(*options->root))
                                  : platform::CreateHostPlatform();
#endif
  platform::Platform& machine = host->Get();

  // A requirements file that cannot be used stops the command before
  // anything is collected or written.
  std::optional<std::vector<report::Requirement>> requirements;
  if (options->check) {
    report::RequirementsError problem;
    // The requirements are read with the machine's XML reader before the captured or real machine
    // is asked anything.
    requirements = report::ReadRequirements(machine.xml, *options->check, problem);
    if (!requirements) {
      WriteLine(stderr, programName + L": " + RequirementsProblem(*options->check, problem));
      return kExitUsage;
    }
  }

  // So does an earlier document that cannot be compared with.
  std::string earlier;
  if (options->compare) {
    std::string problem;
    // Comparing the document with itself is only a parse check. The real comparison with this
    // run's JSON comes after collection.
    const bool usable = ReadWholeFile(*options->compare, earlier, problem) &&
                        report::CompareReports(earlier, earlier, problem).has_value();
    if (!usable) {
      WriteLine(stderr, programName + L": cannot compare with " + *options->compare + L": " + text::FromUtf8(problem));
      return kExitUsage;
    }
  }

  StderrConsole console;
  // A copy of the machine's platform in which only the console is replaced, so config.xml
  // diagnostics go to standard error.
  const platform::Platform platform{machine.xml,      machine.process, console,         machine.registry,
                                    machine.files,    machine.versions, machine.wmi,    machine.cpu,
                                    machine.memory,   machine.security, machine.display, machine.opengl,
                                    machine.opencl,   machine.clock,    machine.outputs};
  HeadlessMainDialog view(nativeWindow);
  // --list passes DriverStart::WhenCollecting, since a listing stops before any collection; every
  // other run passes OnceConfigured.
  CVeloInspectDlg dialog(platform, view, options->list ? DriverStart::WhenCollecting : DriverStart::OnceConfigured);

  // The same start as the window's: config.xml, the versions, the product
  // settings of the last installed one. A missing config.xml has already
  // been reported.
  dialog.OnInitDialog();
  // When the dialog ends itself during its start, its reason has already gone to standard error,
  // so the command only returns 1.
  if (view.Ended()) return kExitFailure;

  const MemoryComboBox& selector = view.Selector();
  if (options->list) {
    for (int i = 0; i < selector.GetCount(); ++i) {
      // The '*' marks the dialog's current selection, which is the default installation.
      WriteLine(stdout, (i == selector.GetCurSel() ? L"* " : L"  ") + selector.GetItemText(i));
    }
    if (selector.GetCount() == 0) {
      WriteLine(stderr, programName + L": no Velotrace installation found in " + machine.registry.Place());
    }
    // A listing exits with 0 even when no installation was found.
    return kExitOk;
  }

  // A requirement on an item that nothing collects under this config.xml
  // is a mistake in the requirements file (a misspelt item), not a
  // machine that lacks something: said with its line, before collecting.
  // A config.xml that stopped at a fault declares less than it meant to;
  // its missing items are findings of the incomplete report.
  if (requirements && !dialog.ConfigFaultSeen()) {
    for (const report::Requirement& requirement : *requirements) {
      if (app::CanCollect(dialog.Model(), requirement.item)) continue;
      WriteLine(stderr, programName + L": " +
                            RequirementsProblem(*options->check,
                                                {L"the item \"" + requirement.item +
                                                     L"\" is neither declared in config.xml nor given by a probe",
                                                 requirement.line}));
      return kExitUsage;
    }
  }

  if (options->installation) {
    int chosen = -1;
    for (int i = 0; i < selector.GetCount() && chosen < 0; ++i) {
      // Compares in ASCII lower case and keeps the first match.
      if (text::LowerAscii(selector.GetItemText(i)) == text::LowerAscii(*options->installation)) chosen = i;
    }
    if (chosen < 0) {
      std::wstring installed;
      for (int i = 0; i < selector.GetCount(); ++i) installed += (i ? L", " : L"") + selector.GetItemText(i);
      return Fail(programName, L"no installed Velotrace version is named \"" + *options->installation + L"\" (installed: " +
                                   (installed.empty() ? L"none" : installed) + L")");
    }
    // The version-selected step runs only when the choice differs, so the default installation's
    // settings are not collected twice.
    if (chosen != selector.GetCurSel()) {
      view.VersionSelector().SetCurSel(chosen);
      dialog.OnVersionSelected();
    }
  }

  std::vector<platform::Incident> gaps = InstallationGaps(dialog, machine);
  const int selected = selector.GetCurSel();
  const std::optional<std::wstring> item =
      selected < 0 ? std::nullopt : std::optional<std::wstring>(selector.GetItemText(selected));
  // The bounds check keeps a combo index without a matching version from indexing past the list.
  if (selected >= 0 && static_cast<std::size_t>(selected) < dialog.Versions().size()) {
    const CVeloVersion& version = *dialog.Versions()[static_cast<std::size_t>(selected)];
    // A placeholder directory is unknown, so it is not checked for reachability.
    if (version.directory != CVeloVersion::kPlaceholder && !FolderExists(machine.files, version.directory)) {
      gaps.push_back({L"installation", L"unreachable",
                      L"the installation folder " + version.directory + L" of " + version.name +
                          L" cannot be reached"});
    }
  }

  // The moment the collection began, and the machine it ran on.
  const std::int64_t collectedUtc = machine.clock.UtcSeconds();
  dialog.OnSysInfo();
  // Incidents the host platform recorded during collection, such as a driver that did not answer,
  // join the installation gaps.
  for (const platform::Incident& incident : host->Seen().Items()) gaps.push_back(incident);
  // Asked only when the document or the redaction needs them.
  const std::vector<std::wstring> hostNames =
      options->json || options->redact ? HostNames(machine.wmi) : std::vector<std::wstring>();
  std::optional<std::wstring> hostName;
  if (!hostNames.empty()) hostName = hostNames.front();

  if (options->output) {
    std::error_code failed;
    // The report is written into the working directory, so moving there is how --output takes
    // effect. This failure is also exit status 1.
    std::filesystem::current_path(std::filesystem::path(*options->output), failed);
    if (failed) return Fail(programName, L"cannot write into " + *options->output + L": " + text::FromUtf8(failed.message()));
  }

  std::optional<std::vector<report::Finding>> findings;
  // Requirements are judged on the unredacted values, using today's date from the machine's clock.
  if (requirements) findings = report::CheckRequirements(*requirements, dialog.Model().results, machine.clock.Today());

  // Redacted after the check, which judges the values themselves; what is
  // written and printed from here on is redacted.
  std::vector<report::InstalledVersion> versions = InstalledVersions(dialog.Versions());
  if (options->redact) {
    // The redactor learns from the model and the host names, so the same value gets the same
    // placeholder everywhere below.
    report::Redactor redactor(dialog.Model(), hostNames);
    if (hostName) hostName = redactor.Text(*hostName);
    redactor.Results(dialog.Model().results);
    for (report::InstalledVersion& version : versions) {
      for (std::optional<std::wstring>* folder : {&version.directory, &version.userDirectory, &version.sharedDirectory}) {
        // Only the three folder paths are redacted; the name and the startup units stay as they
        // are.
        if (*folder) **folder = redactor.Text(**folder);
      }
    }
    for (platform::Incident& gap : gaps) gap.text = redactor.Text(gap.text);
    if (findings) {
      for (report::Finding& finding : *findings) {
        // A finding's value is redacted by its item, like the results it came from.
        finding.value = redactor.Value(finding.requirement.item, finding.value);
      }
    }
  }

  report::ReportFacts facts;
  facts.toolName = L"VeloInspect";
  facts.toolVersion = app::kProgramVersion;
  facts.date = machine.clock.Today();
  facts.collectedUtc = collectedUtc;
  facts.hostName = hostName;
  facts.selectedItem = item;
  facts.versions = versions;
  // Points at the model's results, which have been redacted in place when --redact is given.
  facts.results = &dialog.Model().results;
  facts.systemInfoCollected = dialog.SystemInfoCollected();
  facts.openGLExtensions = dialog.OpenGLExtensions();
  facts.incidents = gaps;
  facts.findings = findings;
  if (options->compare) {
    // Checked when it was read, it compares with any document of ours.
    std::string problem;
    // The comparison is made before facts.comparison is set, so this run's side of the comparison
    // has no comparison of its own.
    facts.comparison = report::CompareReports(earlier, report::ReportJson(facts), problem);
  }

  std::vector<std::wstring> written;
  if (options->text) {
    // The text report goes through the dialog's own report step, the same path the window's button
    // takes.
    dialog.OnCreateReport();
    const std::optional<report::ReportOutcome>& outcome = dialog.LastReport();
    if (!outcome || !outcome->created) {
      // A failed text report stops the run before the JSON document is tried.
      return Fail(programName, outcome ? L"the report " + outcome->path + L" was not written: " + outcome->reason
                                       : L"the report was not written");
    }
    written.push_back(outcome->path);
  }
  if (options->json) {
    // The JSON document is written through the machine's output files into the same working
    // directory.
    const report::ReportOutcome outcome = report::WriteJsonReport(facts, machine.outputs);
    if (!outcome.created) {
      return Fail(programName, L"the report " + outcome.path + L" was not written: " + outcome.reason);
    }
    written.push_back(outcome.path);
  }
  // Paths are printed only after every requested report has been written.
  for (const std::wstring& path : written) WriteLine(stdout, path);
  if (facts.comparison) {
    for (const std::string& line : report::ComparisonLines(*facts.comparison)) WriteLine(stdout, text::FromUtf8(line));
  }

  // Each gap is printed with its possibly redacted text after the reports are written.
  for (const platform::Incident& gap : gaps) WriteLine(stderr, programName + L": report incomplete: " + gap.text);
  if (findings) {
    for (const report::Finding& finding : *findings) WriteLine(stdout, report::FindingLine(finding));
    // Exit status 3 for an unmet fail-severity requirement takes precedence over an incomplete
    // report.
    if (report::AnyFailed(*findings)) return kExitRequirementsFailed;
  }
  // Exit status 4 when any gap was recorded, otherwise 0.
  return gaps.empty() ? kExitOk : kExitIncomplete;
}

}  // namespace ui::headless
