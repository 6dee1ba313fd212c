/*
 * Reads the band plan file from the work directory and turns a frequency into a mode. The file
 * holds an effective date, then records of three texts and two numbers. LoadBandPlan keeps only
 * rows of licence class E, up to BandPlanMaxRows, for ModeFromBandPlan to search.
 * ModeFromFrequency uses a fixed table instead.
 */
#include "rig/band_plan.h"

#include "platform/files.h"
#include "shell/valuecodec.h"

namespace pal::rig {

std::optional<BandPlanFile> ReadBandPlanFile(const QString &workDir)
{
    QByteArray data;
    if (!readWholeFile(resolveFile(workDir, QString::fromLatin1(BandPlanFileName)), data))
        return std::nullopt;
    ValueReader in(std::move(data));
    BandPlanFile file;
    const auto date = in.next();
    // A file that can't be read, or that lacks even the date, yields no file; LoadBandPlan then
    // returns an empty table.
    if (!date)
        return std::nullopt;
    file.effectiveDate = *date;
    while (!in.atEnd()) {
        std::optional<QString> texts[3];
        for (auto &t : texts)
            t = in.next();
        const auto low = in.nextNumber();
        const auto high = in.nextNumber();
        // All five values are read before the check, and a record missing any one of them is
        // skipped instead of ending the read.
        if (!texts[0] || !texts[1] || !texts[2] || !low || !high)
            continue;
        file.rows.append({*texts[0], *texts[1], *texts[2], float(*low), float(*high)});
    }
    return file;
}

QList<BandPlanRow> LoadBandPlan(const QString &workDir)
{
    QList<BandPlanRow> table;
    const auto file = ReadBandPlanFile(workDir);
    if (!file)
        return table;
    for (const BandPlanRow &row : file->rows) {
        if (row.licenceClass != u"E")
            continue;
        if (table.size() >= BandPlanMaxRows)
            break;
        table.append(row);
    }
    return table;
}

QString ModeFromBandPlan(const QList<BandPlanRow> &table, float frequency, const QString &mode)
{
    for (const BandPlanRow &row : table) {
        // Bounds are strict, and the first row holding the frequency wins.
        if (!(row.low < frequency && row.high > frequency))
            continue;
        // 160 metres yields an empty mode, not the mode passed in.
        if (row.band == u"160")
            return QString();
        // PH becomes LSB on 80 and 40 and USB elsewhere; for example, 7.2 in a row of band 40
        // gives LSB.
        if (row.mode == u"PH")
            return (row.band == u"80" || row.band == u"40") ? QStringLiteral("LSB") : QStringLiteral("USB");
        return row.mode;
    }
    return mode;
}

QString ModeFromFrequency(float frequency, const QString &mode)
{
    struct SubBand {
        float above, below;
        const char *mode;
    };
    static const SubBand table[] = {
        {3.5f, 3.6f, "CW"},       {3.6f, 4.0f, "PH"},      {7.0f, 7.125f, "CW"},   {7.125f, 7.3f, "PH"},
        {10.1f, 10.15f, "CW"},    {14.0f, 14.15f, "CW"},   {14.15f, 14.35f, "PH"}, {18.068f, 18.11f, "CW"},
        {18.11f, 18.168f, "PH"},  {21.0f, 21.2f, "CW"},    {21.2f, 21.45f, "PH"},  {24.89f, 24.93f, "CW"},
        {24.93f, 24.99f, "PH"},   {28.0f, 28.3f, "CW"},    {28.3f, 29.7f, "PH"},   {50.0f, 50.1f, "CW"},
        {50.1f, 54.0f, "PH"},     {144.0f, 144.1f, "CW"},  {144.1f, 148.0f, "PH"},
    };
    for (const SubBand &s : table) {
        // Strict again: 7.125 is neither above 7.125 nor below it, so it falls through and the
        // mode passed in comes back. PH is returned as is.
        if (frequency > s.above && frequency < s.below)
            return QString::fromLatin1(s.mode);
    }
    return mode;
}

} // namespace pal::rig
