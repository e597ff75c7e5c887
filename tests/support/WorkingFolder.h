#pragma once
// Makes a folder the working folder for the life of the object, so that relative names
// resolve in it; the previous one comes back afterwards.
#include <QDir>
#include <QString>

class WorkingFolder {
 public:
  explicit WorkingFolder(const QString& path) : previous_(QDir::currentPath()) {
    QDir::setCurrent(path);
  }
  ~WorkingFolder() { QDir::setCurrent(previous_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  QString previous_;
};
