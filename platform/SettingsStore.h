#pragma once
// The per-user settings store: one INI file per application name under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), e.g. ~/.config/DravixRevB.conf,
// with sections such as "Options", "Startup" and "Ports". Every value is kept as text.
#include <QString>

namespace SettingsStore {

QString FilePath(const QString& appName);

// The stored text, or defaultValue when the key is absent.
QString GetSetting(const QString& appName, const QString& section, const QString& key,
                   const QString& defaultValue);
void SaveSetting(const QString& appName, const QString& section, const QString& key,
                 const QString& value);
// Removes a whole section; the other sections stay.
void DeleteSection(const QString& appName, const QString& section);

}  // namespace SettingsStore
