/*
 * Reads and writes single text values in a per-application INI file, opening a new QSettings on
 * that file for each call, so no store object is kept between calls.
 */
#include "platform/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

namespace SettingsStore {
namespace {
// QSettings addresses a key inside an INI group as group/key, e.g. "Options/Width" for the key
// Width in [Options].
QString Key(const QString& section, const QString& key) { return section + '/' + key; }
}  // namespace

QString FilePath(const QString& appName) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' + appName +
         QStringLiteral(".conf");
}

QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue) {
  QSettings store(FilePath(appName), QSettings::IniFormat);
  const QVariant value = store.value(Key(section, key));
  // Only an absent key gives an invalid value, so an empty stored text comes back as empty text,
  // not as the default.
  if (!value.isValid()) return defaultValue;
  // A list written by hand ("1,2") comes back as a string list: take the text as written.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',');
  return value.toString();
}

void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value) {
  QSettings store(FilePath(appName), QSettings::IniFormat);
  store.setValue(Key(section, key), value);
}

void DeleteSection(const QString& appName, const QString& section) {
  QSettings store(FilePath(appName), QSettings::IniFormat);
  // Removing the group's name removes every key under it.
  store.remove(section);
}

}  // namespace SettingsStore
