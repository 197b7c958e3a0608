// VeloInspect for Linux: the main dialog, run modally; the process ends when
// it closes. The program reads no command line of the user's.
#include <QApplication>
#include <QByteArray>
#include <QString>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/veloinspect_dlg.h"
#include "platform/platform.h"
#include "qt/main_dialog_qt.h"
#include "qt/qt_controls.h"

namespace {

// Without a display QApplication ends the process through a fatal message
// that advises reinstalling the program. While the application is being
// made, Qt's messages are held back; a fatal one becomes a line that says
// what is wrong and where to turn, and the others are passed on once the
// application stands.
bool makingApplication = true;
std::vector<std::pair<QtMsgType, QString>> heldMessages;
QtMessageHandler qtHandler = nullptr;

void HoldWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (!makingApplication) {
    qtHandler(type, context, message);
    return;
  }
  if (type != QtFatalMsg) {
    heldMessages.emplace_back(type, message);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  const std::string where = display == nullptr || *display == '\0'
                                ? std::string("DISPLAY is not set")
                                : std::string("the display \"") + display + "\" cannot be reached";
  std::fprintf(stderr,
               "VeloInspect: there is no display to open the window on (%s); veloinspect-report, beside this "
               "program, writes the same report without a window\n",
               where.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  // A copy of the program started to ask a driver answers and ends before
  // anything of the window is made.
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdWString());
  if (const std::optional<int> status = platform::AnswerDriverProbe(arguments)) return *status;

  qtHandler = qInstallMessageHandler(&HoldWhileStarting);
  QApplication application(argc, argv);
  makingApplication = false;
  for (const auto& [type, message] : heldMessages) qtHandler(type, QMessageLogContext(), message);
  heldMessages.clear();
  // Creating the application switched the C library to the desktop's locale.
  // Our own numbers do not depend on it, but the drivers and libraries we
  // load read and write theirs through the C library, as they do under the
  // report command and on Windows.
  std::setlocale(LC_NUMERIC, "C");
  // The report command, installed and built beside the window, answers the
  // drivers' copies without loading Qt.
  const auto host = platform::CreateHostPlatform("veloinspect-report");

  ui::qt::QtMessageBox messages;
  ui::qt::MainDialog window(messages);
  messages.SetParent(&window);
  CVeloInspectDlg dialog(host->Get(), window);
  // Only the hardware items wait for drivers.
  host->WhileWaiting([&dialog] { dialog.ShowProgress(L"Hardware"); });
  if (!window.Start(dialog)) return 0;
  window.exec();
  return 0;
}
