#pragma once
// The desktop's file-type database (shared-mime-info and desktop entries) under the user's
// data folder ($XDG_DATA_HOME, else ~/.local/share). A file extension counts as registered
// when any MIME package in mime/packages claims the glob "*<ext>"; registering writes a MIME
// package and a .desktop entry that opens such files with the program, and refreshes the
// MIME cache when update-mime-database is installed. The caller registers only while the
// extension is not registered, so no complete registration, this program's or another's, is
// ever changed; this program's own files left half-written are written again whole.
#include <QString>

namespace FileTypeRegistry {

QString DataFolder();

// True when a MIME package of the user's database claims "*<extension>" (case-insensitive).
bool IsRegistered(const QString& extension);

// Writes the MIME package and the desktop entry for extension (e.g. ".dx") with the type name
// progId ("Dravix Link"), its comment description and programPath as the program to run with
// the file, in place of any files of those names already there: the desktop entry first, then
// the package, each attempted whatever became of the other. Returns false when either could
// not be written.
bool Register(const QString& extension, const QString& progId, const QString& description,
              const QString& programPath);

// The desktop entry's Exec line: the program path quoted and escaped as desktop entries
// require, then the file placeholder.
QString DesktopExecLine(const QString& programPath);

// "Dravix Link" -> "dravix-link": the base name of the files written for progId.
QString FileBaseName(const QString& progId);

}  // namespace FileTypeRegistry
