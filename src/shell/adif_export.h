#pragma once
// The ADIF export: the whole log as one ADIF (.adi) file for other logging
// programs, with the DXCC entity numbers of ADIFCnt.txt.

#include "shell/contact.h"
#include "shell/tables.h"

#include <QString>
#include <utility>
#include <vector>

namespace pal {

class Session;
struct Folders;

// ADIFCnt.txt: country names with their DXCC entity numbers, one
// "name",number row per line.
class AdifCountryTable {
public:
    static constexpr int MaxRows = 1000;
    static constexpr const char *FileName = "ADIFCnt.txt";

    std::vector<std::pair<QString, qint16>> rows;

    // SharedDir, else UserDataDir, else WorkDir; empty when none has it.
    static QString locate(const Folders &folders);
    TableResult load(const QString &path);
    // The number of the first row whose name equals the country exactly, or 0.
    int number(const QString &country) const;
};

// What the operator answered for every record, and the header's time stamp.
struct AdifOptions {
    QString power;      // written without trailing blanks; empty leaves the field out
    QString comment;    // written as typed; empty leaves the field out
    QString partyState; // the state of a contact whose state field is empty
    QString exportedAt; // the header's date and time text
};

// The whole file. Lengths count the UTF-8 bytes of each value.
QByteArray formatAdif(const std::vector<ContactRecord> &records, const AdifOptions &options,
                      const AdifCountryTable &countries);

struct AdifExportResult {
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Cancelled;
    QString path;  // the file written
    QString error; // what the operator was shown on failure
};

// The menu command: asks for the power and the comment, reads ADIFCnt.txt,
// asks for the file name and writes the file. Never changes the log.
AdifExportResult ExportAdif(Session &session);

} // namespace pal
