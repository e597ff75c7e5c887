// The program starts with its main window: the window's load handler does the start-up.
#include <QApplication>

#include "link/CommandLine.h"
#include "link/MDIFormMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(MDIFormMain::SettingsAppName());
  QCoreApplication::setApplicationVersion(MDIFormMain::VersionText());

  MDIFormMain window;
  window.MDIForm_Load(CommandLine::ArgumentText(QCoreApplication::arguments().mid(1)));
  window.show();
  return QApplication::exec();
}
