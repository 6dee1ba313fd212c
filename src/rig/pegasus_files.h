#pragma once
// The exchange files of the outside control program of the Ten-Tec Pegasus:
// it writes the radio's frequency and mode to PEGASUS.OUT and tunes the radio
// to the frequency this program writes to PEGASUS.IN. Both lie in the
// Pegasus folder, a rig setting kept in the settings store; names are
// matched without regard to letter case.

#include <QString>

namespace pal {
class Registry;
}

namespace pal::rig {

inline constexpr const char *PegasusOutName = "PEGASUS.OUT";
inline constexpr const char *PegasusInName = "PEGASUS.IN";

// The Pegasus folder: the stored setting, else a folder "Pegasus" in the
// user's home.
QString PegasusFolder(const Registry &registry);
bool SetPegasusFolder(Registry &registry, const QString &folder, QString *error = nullptr);

// Reads PEGASUS.OUT: item 1 the frequency in MHz, item 2 the mode ("CW"
// stays "CW", any other non-empty text becomes "PH", an empty text stays
// empty). Silent on every failure (a frequency that is not a number of
// isRigMhz's range included); an item read before a failure stays read.
void ReadPegasusFile(const QString &folder, float &frequency, QString &mode);

// The contents of PEGASUS.IN: the frequency as its shortest decimal text,
// then the mode without surrounding blanks, each line ended by CR LF.
QByteArray PegasusInContents(float frequency, const QString &mode);

// Replaces PEGASUS.IN with those contents. False, with the reason in
// `error`, when it could not be written.
bool WritePegasusFile(const QString &folder, float frequency, const QString &mode, QString *error = nullptr);

} // namespace pal::rig
