#pragma once
// One logged contact, as held in memory and as one line of log.txt.

#include <QString>

namespace pal {

struct ContactRecord {
    QString LogCall;       // call worked, upper case; "/M" at the end for a mobile
    QString LogRstSent;    // report sent
    QString LogRstRcvd;    // report received
    QString LogSpc;        // state, province or DX country (in-state log)
    QString LogCounty;     // county received
    QString LogSpare6;
    QString LogCountySent; // own county at the time (in-state log)
    QString LogSpare8;
    QString LogSpare9;
    QString LogSpare10;
    QString LogSpare11;
    QString LogDate;       // UTC "yyyy/mm/dd"
    QString LogTime;       // UTC "hh:mm:ss", or typed "hh:mm" after the contest
    QString LogMode;       // "PH", "CW" or "DG"
    QString LogBand;       // metres, e.g. "40"
    double LogSpare16 = 0;
    QString LogSpare17;
    QString LogSpare18;
    QString LogFreq;       // MHz as "#####.##0", or empty

    bool operator==(const ContactRecord &) const = default;
};

} // namespace pal
