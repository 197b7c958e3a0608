// The real report command against drivers that hang or crash: an OpenCL
// installable client driver and an EGL vendor library of our own, found by
// the loaders through their own environment variables, and an X server that
// accepts the connection and never answers. The command must end within its
// bound, write the report with the fallback values, and say what is missing.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/unanswering_server.h"
#include "platform/linux/child_process_linux.h"
#include "fakes/temp_dir.h"
#include "platform/time_bounds.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kConfig = R"(<VeloInspect>
  <OPENGL>
    <Item Display="OpenGL vendor" Value="7936"/>
    <Item Display="OpenGL version" Value="7938"/>
  </OPENGL>
  <OPENCL>
    <Item Display="OpenCL runtime loaded" Value="OpenCLLoadedStatus"/>
    <Item Display="OpenCL GPU with dedicated memory" Value="OpenCLGPUStatus"/>
  </OPENCL>
  <MONITOR>
  </MONITOR>
</VeloInspect>
)";

struct CommandRun {
  int status = -1;
  std::chrono::milliseconds took{0};
  std::string errors;
  std::string report;
};

// The report command, copied beside a config.xml of the graphics items only,
// run with the given variables set (an empty value removes the variable).
class ReportCommand {
 public:
  ReportCommand() {
    fs::create_directories(dir_.Path() / "program");
    fs::copy_file(VELOINSPECT_REPORT_COMMAND, dir_.Path() / "program" / "veloinspect-report");
    std::ofstream(dir_.Path() / "program" / "config.xml") << kConfig;
  }

  // A driver directory for both loaders, naming the given library.
  fs::path Drivers(const std::string& library) {
    const fs::path folder = dir_.Path() / "drivers";
    fs::create_directories(folder);
    std::ofstream(folder / "fake.icd") << library << "\n";
    std::ofstream(folder / "fake_egl.json")
        << R"({"file_format_version": "1.0.0", "ICD": {"library_path": ")" << library << R"("}})" << "\n";
    return folder;
  }

  CommandRun Start(const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      bool replaced = false;
      for (const auto& variable : variables) replaced = replaced || variable.first == name;
      if (!replaced) environment.push_back(text);
    }
    for (const auto& [name, value] : variables) {
      if (!value.empty()) environment.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);

    const std::string program = (dir_.Path() / "program" / "veloinspect-report").string();
    const std::string output = "--output=" + dir_.Path().string();
    const std::string errors = (dir_.Path() / "errors.txt").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(output.c_str()), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    CommandRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    // Far beyond the bound: a command that hangs fails the test instead of
    // holding up the suite.
    const auto limit = start + 4 * platform::bounds::kDriverProbe;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limit) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
      usleep(20000);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadAll(errors);
    run.report = ReadAll(dir_.Path() / "Velotrace Inspector summary.txt");
    return run;
  }

 private:
  fakes::TempDir dir_;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DriverIsolation, DriversThatHangCostTheirBoundAndTheirValuesOnly) {
  UnansweringServer server;
  ASSERT_GE(server.Display(), 0) << "no free port for the X server that never answers";
  ReportCommand command;
  const fs::path drivers = command.Drivers(FAKE_DRIVER_HANGS);
  const CommandRun run = command.Start({{"OCL_ICD_VENDORS", drivers.string()},
                                 {"__EGL_VENDOR_LIBRARY_FILENAMES", (drivers / "fake_egl.json").string()},
                                 {"DISPLAY", "127.0.0.1:" + std::to_string(server.Display())},
                                 {"WINEPREFIX", ""}});

  EXPECT_EQ(run.status, 4) << run.errors;
  // The three drivers are asked side by side, so they cost one bound.
  EXPECT_LT(run.took, platform::bounds::kDriverProbe + std::chrono::seconds(5));
  EXPECT_TRUE(Has(run.report, "\tOpenGL vendor - ?\r\n")) << run.report;
  EXPECT_TRUE(Has(run.report, "\tOpenGL version - ?\r\n")) << run.report;
  EXPECT_TRUE(Has(run.report, "\tOpenCL runtime loaded - Yes\r\n")) << "the loader itself loaded\n" << run.report;
  EXPECT_TRUE(Has(run.report, "\tOpenCL GPU with dedicated memory - No\r\n")) << run.report;
  for (const char* line : {"report incomplete: the OpenGL driver did not answer within 10 s; its values are \"?\"\n",
                           "report incomplete: the OpenCL runtime did not answer within 10 s; no OpenCL device is "
                           "reported\n",
                           "report incomplete: the display did not answer within 10 s; no monitor is reported\n"}) {
    EXPECT_TRUE(Has(run.errors, line)) << line << "\nin\n" << run.errors;
  }
}

TEST(DriverIsolation, DriversThatCrashEndOnlyTheirOwnProcess) {
  ReportCommand command;
  const fs::path drivers = command.Drivers(FAKE_DRIVER_CRASHES);
  const CommandRun run = command.Start({{"OCL_ICD_VENDORS", drivers.string()},
                                 {"__EGL_VENDOR_LIBRARY_FILENAMES", (drivers / "fake_egl.json").string()},
                                 {"DISPLAY", ""},
                                 {"WINEPREFIX", ""}});

  EXPECT_EQ(run.status, 4) << run.errors;
  EXPECT_TRUE(Has(run.report, "\tOpenGL vendor - ?\r\n")) << run.report;
  EXPECT_TRUE(Has(run.report, "\tOpenCL GPU with dedicated memory - No\r\n")) << run.report;
  EXPECT_TRUE(Has(run.errors, "report incomplete: the OpenGL driver ended the process that asked it (")) << run.errors;
  EXPECT_TRUE(Has(run.errors, "report incomplete: the OpenCL runtime ended the process that asked it (")) << run.errors;
  EXPECT_FALSE(Has(run.errors, "the display")) << "no X server is no incident: the program runs without one";
}

// A driver that has answered everything and then never ends (its library
// waits for good when it is unloaded) costs nothing: its answers are taken
// as soon as they are complete, and its copy does not tear the driver down.
TEST(DriverIsolation, ADriverThatLingersOnItsWayOutCostsNothing) {
  ReportCommand command;
  const fs::path drivers = command.Drivers(LINGERING_DRIVER);
  const CommandRun run = command.Start({{"OCL_ICD_VENDORS", drivers.string()}, {"DISPLAY", ""}, {"WINEPREFIX", ""}});

  EXPECT_FALSE(Has(run.errors, "OpenCL")) << run.errors;
  EXPECT_TRUE(Has(run.report, "\tOpenCL runtime loaded - Yes\r\n")) << run.report;
  EXPECT_TRUE(Has(run.report, "\tOpenCL GPU with dedicated memory - No\r\n")) << run.report;
  EXPECT_LT(run.took, platform::bounds::kDriverProbe) << "the lingering copy was waited for";
}

// The windowed program's copies run the report command beside it when it
// is there and can be run; anything else leaves them to the program itself.
TEST(ProgramBeside, IsTheNamedProgramInTheSameFolderOrTheProgramItself) {
  fakes::TempDir dir;
  const fs::path self = dir.Path() / "VeloInspect";
  std::ofstream(self) << "program";
  for (const char* name : {"veloinspect-report", "not-executable", "a-folder"}) std::ofstream(dir.Path() / name) << "x";
  fs::permissions(dir.Path() / "veloinspect-report", fs::perms::owner_all);
  fs::permissions(dir.Path() / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(dir.Path() / "a-folder");
  fs::create_directory(dir.Path() / "a-folder");
  fs::create_symlink(self, dir.Path() / "link");
  using platform::linux_backend::ProgramBeside;

  EXPECT_EQ(ProgramBeside(self.string(), "veloinspect-report"), (dir.Path() / "veloinspect-report").string());
  EXPECT_EQ(ProgramBeside((dir.Path() / "link").string(), "veloinspect-report"),
            (fs::canonical(dir.Path()) / "veloinspect-report").string())
      << "beside the program a link leads to";
  for (const char* name : {"not-executable", "a-folder", "missing", "", "../VeloInspect/veloinspect-report"}) {
    EXPECT_EQ(ProgramBeside(self.string(), name), self.string()) << name;
  }
  EXPECT_EQ(ProgramBeside((dir.Path() / "gone").string(), "veloinspect-report"), (dir.Path() / "gone").string());
  const std::string running = ProgramBeside(platform::linux_backend::kRunningProgram, "no-such-program");
  EXPECT_EQ(running, platform::linux_backend::kRunningProgram);
}

}  // namespace
