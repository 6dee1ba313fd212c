/*
 * Finds the Pegasus exchange folder through the settings store, parses the frequency and mode the
 * control program writes, and writes back the frequency and mode for it to tune to.
 */
#include "rig/pegasus_files.h"

#include "platform/files.h"
#include "platform/registry.h"
#include "rig/rig_numbers.h"
#include "shell/valuecodec.h"

#include <QDir>

namespace pal::rig {

namespace {
const QString FolderKey = QStringLiteral("PegasusFolder");
}

QString PegasusFolder(const Registry &registry)
{
    const QString fallback = QDir(QDir::homePath()).filePath(QStringLiteral("Pegasus"));
    const QString stored = registry.GetSetting(RegistryAppName, RegistrySection, FolderKey, fallback);
    // A stored empty text also falls back to the home folder.
    return stored.isEmpty() ? fallback : stored;
}

bool SetPegasusFolder(Registry &registry, const QString &folder, QString *error)
{
    return registry.SaveSetting(RegistryAppName, RegistrySection, FolderKey, folder, error);
}

void ReadPegasusFile(const QString &folder, float &frequency, QString &mode)
{
    QByteArray data;
    if (!readWholeFile(resolveFile(folder, QString::fromLatin1(PegasusOutName)), data))
        return;
    ValueReader in(std::move(data));
    if (in.atEnd())
        return;
    // A number that is no frequency (too large for single precision, 0,
    // negative) is unreadable like any other.
    const auto mhz = in.nextNumber();
    if (!mhz || !isRigMhz(*mhz))
        return;
    // The frequency is stored before the mode is read, so a file with only a valid frequency
    // changes the frequency alone.
    frequency = float(*mhz);
    if (in.atEnd())
        return;
    const auto text = in.next();
    if (!text)
        return;
    mode = *text;
    // The comparison is case-sensitive, so "cw" becomes "PH".
    if (!mode.isEmpty() && mode != u"CW")
        mode = QStringLiteral("PH");
}

QByteArray PegasusInContents(float frequency, const QString &mode)
{
    // 14.025 and " CW " give "14.025\r\nCW\r\n".
    return shortMhzText(frequency).toUtf8() + "\r\n" + mode.trimmed().toUtf8() + "\r\n";
}

bool WritePegasusFile(const QString &folder, float frequency, const QString &mode, QString *error)
{
    return writeFileAtomic(resolveFile(folder, QString::fromLatin1(PegasusInName)),
                           PegasusInContents(frequency, mode), error);
}

} // namespace pal::rig
