#pragma once
// What the log benchmarks share: the timing, the sample log of 11,000
// contacts as the in-state window writes them, the station, and the
// program's records in the baselines' plain form.

#include "bench_dialogs.h"
#include "plain_log.h"
#include "shell/contact.h"

#include <QString>

#include <functional>

namespace pal {
class Session;
}

namespace pal::bench {

// Median of several runs, in milliseconds.
double timeMs(int runs, const std::function<void()> &f);
// The same, each run of `f` after an untimed `prepare`.
double timeMs(int runs, const std::function<void()> &prepare, const std::function<void()> &f);

// The program and its baseline timed in turns (each run the other one goes
// first), as medians of wall-clock and thread processor time, in ms.
struct Timing {
    double program = 0, baseline = 0;       // wall clock
    double programCpu = 0, baselineCpu = 0; // processor time of this thread
};
// Operations of a few microseconds are timed `perRun` at a time.
Timing timeAlternated(int runs, const std::function<void()> &program, const std::function<void()> &baseline,
                      int perRun = 1);

// One line for the figure and one for what the baseline does. With a goal,
// the ratio is judged against it; a mismatch (the baseline did not give the
// same bytes or result) prints no ratio, and a ratio below 1.0 (in processor
// time too) is marked: the baseline is then not minimal.
void printRow(const char *name, const Timing &t, double goal, const char *baseline, bool same = true);

// A program that does the work another way than the minimal one (a scan of
// every contact where the minimal program keeps an index), shown for what
// the way saves: its figure, with no ratio.
void printReference(const char *name, const Timing &t, const char *what, bool same = true);

// The station of the benchmarks: in-state, on 40 m CW, in Ashbury.
inline const QString BenchCounty = QStringLiteral("Ashbury");
void setUpStation(Session &session);

// Contact i (from 1) of the sample log, as the in-state window writes it:
// the call in capitals (a few mobiles), the county received by its name, the
// station's own county as the county sent, dated ten seconds apart up to
// now. A third are Kestmark stations, a third in another state, a third DX.
// With `allOnSlot`, every contact is on the station's band and mode.
ContactRecord sampleContact(int i, bool allOnSlot = false);
// The sample log (11,000 contacts less `fewer`) written in `dir`, with the
// county table beside it.
void writeSampleLog(const QString &dir, bool allOnSlot, int fewer = 0);

// A record as the baselines hold it: views into the record's bytes, valid
// while the record stays as it is.
plain::Contact toPlain(const ContactRecord &r);
std::vector<plain::Contact> toPlain(const std::vector<ContactRecord> &records);
// Whether the baseline's contacts hold the records' texts and numbers.
bool sameContacts(const std::vector<plain::Contact> &log, const std::vector<ContactRecord> &records);
// The program's state and county tables as the baseline loads them.
plain::Tables plainTables(const Session &session);

std::string utf8(const QString &s);

} // namespace pal::bench
