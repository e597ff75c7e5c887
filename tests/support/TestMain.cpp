// Shared main() of every test executable: an offscreen QApplication and a private
// HOME/XDG tree, so tests never read or write the user's settings or desktop files, and
// Modbus links whose reply time-out a busy machine cannot reach (LinkTurnaround.h).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/LinkTurnaround.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

  QTemporaryDir home;
  const QString root = home.path();
  for (const char* sub : {"config", "data", "cache"}) QDir(root).mkpath(sub);
  setenv("HOME", root.toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").toLocal8Bit().constData(), 1);
  setenv("XDG_CACHE_HOME", (root + "/cache").toLocal8Bit().constData(), 1);
  LinkTurnaround::SetUnreachable();

  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("DravixRevB");
  return RUN_ALL_TESTS();
}
