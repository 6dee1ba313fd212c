#pragma once
// File access shared by all of the program's own files: case-insensitive name
// matching in a folder, atomic whole-file writes and durable appends.
//
// Every write reports failure with the system's reason ("No space left on
// device"), and a failed write leaves the file as it was.

#include <QByteArray>
#include <QString>

namespace pal {

// The path of the entry called `name` in `dir`, matching the name without
// regard to letter case. When no entry matches, `dir`/`name` as given, so the
// caller can create it.
QString resolveFile(const QString &dir, const QString &name);

// True when an entry of that name (any letter case) exists in `dir`.
bool fileExistsNoCase(const QString &dir, const QString &name);

// Reads a whole file. Returns false when it cannot be opened or read.
bool readWholeFile(const QString &path, QByteArray &out, QString *error = nullptr);

// Replaces the file's contents: the data go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is renamed over the
// target; then the folder itself is flushed. On failure the old file is
// untouched, the temporary file is removed and `error` says why.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

// Appends to a file (created when missing) and flushes the data to the disk
// before returning. On failure the file is cut back to its length before the
// append (and checked), so no partial line is left; `error` says why. With
// OwnLine, data that would run into a last line without a line end (a file
// edited by hand) gets a CR LF in front.
enum class AppendStart { AsIs, OwnLine };
bool appendDurably(const QString &path, const QByteArray &data, QString *error = nullptr,
                   AppendStart start = AppendStart::AsIs);

// Copies a file through a temporary file and an atomic rename, replacing the
// target.
bool copyFileAtomic(const QString &from, const QString &to, QString *error = nullptr);

// Whether a name is one of the temporary files writeFileAtomic makes.
bool isInterruptedWriteName(const QString &name);

// Removes the temporary files that a write cut short (a killed program or a
// lost power) left in `dir`. Returns how many were removed.
int removeInterruptedWrites(const QString &dir);

} // namespace pal
