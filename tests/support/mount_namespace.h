#pragma once
// Mounts of a test's child of its own: folders and files of the system seen
// otherwise by that child alone (and the programs it starts), as another
// machine would have them.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QSysInfo>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace pal::test {

// In a single-threaded child (just forked): a mount namespace of its own, in
// which nothing it mounts reaches the rest of the machine; an ordinary user
// gets it inside a user namespace that maps the user and group to
// themselves. Empty when made, else why it cannot be made here.
inline QByteArray privateMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const auto writeFile = [](const char *file, const QByteArray &text) {
        QFile f(QString::fromLatin1(file));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    const auto idMap = [](unsigned id) { return QByteArray::number(id) + ' ' + QByteArray::number(id) + " 1"; };
    bool isolated = ::unshare(CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER)) == 0;
    if (isolated && uid != 0)
        isolated = writeFile("/proc/self/setgroups", "deny") && writeFile("/proc/self/uid_map", idMap(uid))
                   && writeFile("/proc/self/gid_map", idMap(gid));
    isolated = isolated && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!isolated)
        return "no mount namespace here: " + QByteArray(::strerror(errno));
    return {};
}

// In a single-threaded child: this machine without an identifier, as a
// minimal Debian root or a container is, which has neither D-Bus's
// /var/lib/dbus/machine-id (where Qt reads it) nor systemd's
// /etc/machine-id. Empty when done, else why it cannot be done here.
inline QByteArray hideMachineIdentifier()
{
    QByteArray why = privateMountNamespace();
    if (!why.isEmpty())
        return why;
    if (QFileInfo(QStringLiteral("/var/lib/dbus")).isDir()
        && ::mount("tmpfs", "/var/lib/dbus", "tmpfs", 0, nullptr) != 0)
        return "/var/lib/dbus cannot be hidden: " + QByteArray(::strerror(errno));
    if (QFileInfo::exists(QStringLiteral("/etc/machine-id"))
        && ::mount("/dev/null", "/etc/machine-id", nullptr, MS_BIND, nullptr) != 0)
        return "/etc/machine-id cannot be hidden: " + QByteArray(::strerror(errno));
    if (!QSysInfo::machineUniqueId().isEmpty())
        return "the machine's identifier is still found: " + QSysInfo::machineUniqueId();
    return {};
}

} // namespace pal::test
