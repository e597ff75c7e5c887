#pragma once
// Registration of the parameter-file type with the desktop, done once at start-up. An
// extension that is registered already, to this program or any other, is left as it is.
#include <QString>

namespace FileAssociation {

// True when the desktop's file-type database knows the extension (e.g. ".dx").
bool RegistryKeyExists(const QString& extension);

// Registers extension (a "." is put in front when missing) as progId, described as
// description, opened by appPath with the file as argument. Outcomes are not reported.
void RegisterFileAssociation(QString extension, const QString& progId, const QString& description,
                             const QString& appPath);

}  // namespace FileAssociation
