#pragma once
// File access shared by all of the program's own files: case-insensitive name
// matching in a folder, atomic whole-file writes and durable appends.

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

// Replaces the file's contents through a temporary file and an atomic rename,
// so a failure part-way never leaves a half-written file.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error = nullptr);

// Appends to a file (created when missing) and flushes the data to the disk
// before returning.
bool appendDurably(const QString &path, const QByteArray &data, QString *error = nullptr);

// Copies a file through a temporary file and an atomic rename, replacing the
// target.
bool copyFileAtomic(const QString &from, const QString &to, QString *error = nullptr);

} // namespace pal
