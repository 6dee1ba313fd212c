#pragma once
// The band plan: BandPlan.txt (shipped in the working folder) lists, for each
// band, licence class and mode, the lower and upper edge of a segment in MHz.
// The rig window keeps the Extra-class rows to choose the mode that goes with
// a frequency when it tunes the radio; the band privileges chart reads every
// row for its drawing.
//
// File layout (the program's value format: texts in double quotes, numbers
// bare with a point, values separated by commas or line ends):
//   "effective date"
//   "band","class","mode",low,high          one row per line
// band: the band in metres as the program writes band codes ("160", "80",
// "60", "40", ...); class: "N" Novice, "T" Technician, "P" Tech +,
// "G" General, "A" Advanced, "E" Extra, or "O" for the row that gives the
// whole band and opens its block of rows; mode: "CW" or "PH" (any other text
// is carried through).
//
// Also here: the fixed sub-band table of "Mode by: Frequency".

#include <QList>
#include <QString>
#include <optional>

namespace pal::rig {

inline constexpr const char *BandPlanFileName = "BandPlan.txt";
// The most rows the rig window keeps, and the most rows a valid file holds
// after its date (the chart refuses a longer file).
inline constexpr int BandPlanMaxRows = 200;

struct BandPlanRow {
    QString band;         // "160", "80", ...
    QString licenceClass; // "N", "T", "P", "G", "A", "E" or "O"
    QString mode;         // "CW", "PH", or another text
    float low = 0;        // MHz
    float high = 0;       // MHz

    bool operator==(const BandPlanRow &) const = default;
};

struct BandPlanFile {
    QString effectiveDate;
    QList<BandPlanRow> rows; // every whole row of the file, in file order
};

// Reads BandPlan.txt from `workDir` (name matched without regard to letter
// case). Nothing when the file is missing, cannot be read or has no date. A
// row whose low or high edge is not a number, and a row cut short by the end
// of the file, are skipped.
std::optional<BandPlanFile> ReadBandPlanFile(const QString &workDir);

// The rig window's table: the rows of the Extra class ("E", exactly), in
// file order, at most BandPlanMaxRows. Empty when the file cannot be read.
QList<BandPlanRow> LoadBandPlan(const QString &workDir);

// The radio mode for tuning to `frequency` (MHz): the first row that holds
// it strictly inside its edges decides. "PH" becomes "LSB" on 80 and 40 m
// and "USB" elsewhere (60 m included: its channels are upper sideband);
// nothing is commanded on 160 m (empty text); another mode text is returned
// as the row gives it. `mode` is returned unchanged when no row holds the
// frequency.
QString ModeFromBandPlan(const QList<BandPlanRow> &table, float frequency, const QString &mode = QString());

// "Mode by: Frequency": "CW" or "PH" from the sub-band of the frequency, or
// `mode` unchanged outside the sub-bands (160 m, 60 m, gaps, 0). Bounds
// belong to neither side.
QString ModeFromFrequency(float frequency, const QString &mode);

} // namespace pal::rig
