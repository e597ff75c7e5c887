// The program starts with its main window: the window's load handler does the start-up.
#include <QApplication>
#include <QFont>

#include "mainwindow/CommandLine.h"
#include "mainwindow/MDIFormMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(MDIFormMain::SettingsAppName());
  QCoreApplication::setApplicationVersion(MDIFormMain::VersionText());
  // The windows are laid out in twips for an 8-point sans-serif face; the metric-compatible
  // Liberation Sans keeps their texts inside their controls.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.25);
  QApplication::setFont(font);

  MDIFormMain window;
  window.MDIForm_Load(CommandLine::ArgumentText(QCoreApplication::arguments().mid(1)));
  window.show();
  return QApplication::exec();
}
