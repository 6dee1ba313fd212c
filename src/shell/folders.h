#pragma once
// The program's folders: the working folder, the user data folder with its
// BACKUP folder, and the folder shared with the vendor's other programs.

#include <QString>

namespace pal {

class Dialogs;

struct Folders {
    QString WorkDir;     // the current folder at start
    QString UserDataDir; // <documents>/Varnholt Software/Kestmark
    QString SharedDir;   // <documents>/Varnholt Software/Shared
};

inline const QString VersionText = QStringLiteral("2.0");

// Where the user folders go: the documents folder (XDG) and, when that can
// neither be found nor made, the data folder.
struct FolderBases {
    QString documents; // the user's documents folder
    QString home;      // the user's home folder (the profile)
    QString appData;   // the user's data folder
    static FolderBases fromSystem();
};

// Creates the folder when missing (one level). With `report`, a failure is
// shown to the operator.
void MakeFolder(const QString &path, bool report, Dialogs &dialogs);

// Chooses the documents base, creates base/vendor and base/vendor/sub when
// missing, and returns base/vendor.
QString GetUserFolder(const QString &vendor, const QString &sub, const FolderBases &bases, Dialogs &dialogs);

// The start-up part of the folder logic: records the working folder, resolves
// and makes the user folders and BACKUP.
Folders resolveFolders(const QString &workDir, const FolderBases &bases, Dialogs &dialogs);

} // namespace pal
