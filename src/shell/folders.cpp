/*
 * Finds and makes the program's user folders. resolveFolders calls GetUserFolder twice, once for
 * the Kestmark subfolder and once for Shared. GetUserFolder uses the documents folder as its base
 * if it exists or can be made, and otherwise uses home and the data folder. It creates the vendor
 * and sub folders through MakeFolder, which reports failures. BACKUP is then made without any
 * report. Every existence test ignores letter case, using fileExistsNoCase.
 */
#include "shell/folders.h"

#include "platform/dialogs.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pal {

namespace {
const QString Vendor = QStringLiteral("Varnholt Software");

bool exists(const QString &path)
{
    // Compare the folder's own name without regard to case, as the program's
    // files are matched everywhere; a file of that name counts as existing.
    const QFileInfo fi(path);
    return fileExistsNoCase(fi.absolutePath(), fi.fileName());
}

void createWhenMissing(const QString &path, Dialogs &dialogs)
{
    if (!exists(path))
        MakeFolder(path, true, dialogs);
}
} // namespace

FolderBases FolderBases::fromSystem()
{
    FolderBases b;
    b.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    b.home = QDir::homePath();
    b.appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return b;
}

void MakeFolder(const QString &path, bool report, Dialogs &dialogs)
{
    if (path.isEmpty()) {
        dialogs.message(QStringLiteral("Invalid Path"), QStringLiteral("Unable to Create Directory"));
        return;
    }
    if (exists(path))
        return;
    // mkdir makes one level only; with report set, the system's error text and the path are shown,
    // and without it a failure passes without notice.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && report) {
        dialogs.message(QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("  ") + path,
                        QStringLiteral("Unable to create directory."));
    }
}

QString GetUserFolder(const QString &vendor, const QString &sub, const FolderBases &bases, Dialogs &dialogs)
{
    auto make = [&](const QString &base) {
        createWhenMissing(QDir(base).filePath(vendor), dialogs);
        // The vendor folder's name is resolved as it is on disk before the sub folder is made
        // inside it.
        const QString v = resolveFile(base, vendor);
        createWhenMissing(QDir(v).filePath(sub), dialogs);
        return v;
    };
    if (!bases.documents.isEmpty()) {
        if (!exists(bases.documents))
            QDir().mkpath(bases.documents); // silently, like the profile's documents folder
        // The documents path is used only if it is a directory after the attempt; a file of that
        // name falls through to the other bases.
        if (exists(bases.documents) && QFileInfo(bases.documents).isDir())
            return make(bases.documents);
    }
    // No documents folder: folders go under the profile and the data folder,
    // and the data folder's are used.
    if (!bases.home.isEmpty())
        make(bases.home);
    if (!bases.appData.isEmpty()) {
        if (!exists(bases.appData))
            QDir().mkpath(bases.appData);
        return make(bases.appData);
    }
    // With no base available, the vendor path under home is returned without being created.
    return QDir(bases.home).filePath(vendor);
}

Folders resolveFolders(const QString &workDir, const FolderBases &bases, Dialogs &dialogs)
{
    Folders f;
    f.WorkDir = workDir;
    // This call's result is unused; it only makes the Kestmark subfolder, while the second call
    // returns the vendor folder.
    GetUserFolder(Vendor, QStringLiteral("Kestmark"), bases, dialogs);
    const QString vendorDir = GetUserFolder(Vendor, QStringLiteral("Shared"), bases, dialogs);
    f.SharedDir = resolveFile(vendorDir, QStringLiteral("Shared"));
    f.UserDataDir = resolveFile(vendorDir, QStringLiteral("Kestmark"));
    MakeFolder(QDir(f.UserDataDir).filePath(QStringLiteral("BACKUP")), false, dialogs);
    return f;
}

} // namespace pal
