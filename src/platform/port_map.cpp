/*
 * Turns port numbers and parallel base addresses into device paths. A mapping saved in the
 * settings store's Ports group wins; otherwise a path is derived. Serial numbers count from 1, so
 * an unmapped COM3 gives /dev/ttyS2. A parallel address is parsed and matched against each
 * parport's base-addr file, with /dev/parport0 as the fallback.
 */
#include "platform/port_map.h"

#include <QDir>
#include <QFile>

namespace pal {

namespace {
QString serialKey(int number) { return QStringLiteral("COM%1").arg(number); }
// The address is trimmed and upper-cased, so " &h378" and "&H378" read the same key.
QString parallelKey(const QString &address) { return QStringLiteral("LPT") + address.trimmed().toUpper(); }
} // namespace

QString PortMap::serialDevice(int number) const
{
    if (number <= 0)
        return {};
    // A stored value made only of blanks trims to empty and counts as unmapped.
    const QString mapped = m_registry.GetSetting(RegistryAppName, Group, serialKey(number)).trimmed();
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

bool PortMap::setSerialDevice(int number, const QString &device, QString *error)
{
    if (number <= 0) {
        if (error)
            *error = QStringLiteral("There is no serial port number %1.").arg(number);
        return false;
    }
    return m_registry.SaveSetting(RegistryAppName, Group, serialKey(number), device.trimmed(), error);
}

int PortMap::parseAddress(const QString &address)
{
    QString t = address.trimmed();
    bool ok = false;
    int value = -1;
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    // Text that fails to parse and negative values both give -1; "&H378" parses as hex 378, which
    // is 888, the same as decimal "888".
    return ok && value >= 0 ? value : -1;
}

QString PortMap::parallelDevice(const QString &address) const
{
    const QString mapped = m_registry.GetSetting(RegistryAppName, Group, parallelKey(address)).trimmed();
    if (!mapped.isEmpty())
        return mapped;
    const int wanted = parseAddress(address);
    if (wanted >= 0) {
        // /proc/sys/dev/parport/parportN/base-addr holds "888\t1912" or similar.
        const QDir dir(procParportDir);
        // Folders are visited in name order, and the first whose base address matches wins; a
        // base-addr file that cannot be opened is skipped.
        for (const QString &name : dir.entryList({QStringLiteral("parport*")}, QDir::Dirs, QDir::Name)) {
            QFile f(dir.filePath(name + QStringLiteral("/base-addr")));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // simplified() turns the tab and the line end into single spaces, so the first field
            // is the base address, such as 888 from "888\t1912".
            const QList<QByteArray> fields = f.readAll().simplified().split(' ');
            bool ok = false;
            if (!fields.isEmpty() && fields.first().toInt(&ok) == wanted && ok)
                return QStringLiteral("/dev/") + name;
        }
    }
    return QStringLiteral("/dev/parport0");
}

} // namespace pal
