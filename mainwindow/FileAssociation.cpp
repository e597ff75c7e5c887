/*
 * Registers the parameter-file extension with the desktop through FileTypeRegistry, and leaves any
 * existing registration of that extension untouched.
 */
#include "mainwindow/FileAssociation.h"

#include "platform/FileTypeRegistry.h"

namespace FileAssociation {

bool RegistryKeyExists(const QString& extension) { return FileTypeRegistry::IsRegistered(extension); }

void RegisterFileAssociation(QString extension, const QString& progId, const QString& description,
                             const QString& appPath) {
  // The dot is added before the lookup, so "dx" and ".dx" are checked and registered as the same
  // key.
  if (!extension.startsWith('.')) extension.prepend('.');
  if (RegistryKeyExists(extension)) return;
  FileTypeRegistry::Register(extension, progId, description, appPath);
}

}  // namespace FileAssociation
