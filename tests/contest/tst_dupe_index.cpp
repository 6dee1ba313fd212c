// The dupe index gives what a scan of the whole log by the contest's rules
// gives, for calls, bands, modes and counties in any letter case and
// alphabet: the partial-call line for every start of a call (none, one
// character, two, more), with the line's length counted in characters, and
// the dupe test.

#include "contest/dupe_index.h"

#include <QtTest>

using namespace pal;

namespace {

// Builds a record that holds only the five fields that the dupe rules and the partial-call line
// read.
ContactRecord contact(const QString &call, const QString &band, const QString &mode, const QString &county,
                      const QString &countySent)
{
    ContactRecord r;
    r.setLogCall(call);
    r.setLogBand(band);
    r.setLogMode(mode);
    r.setLogCounty(county);
    r.setLogCountySent(countySent);
    return r;
}

// Makes 11 calls times 5 contacts, 55 in all, spread over bands, modes and counties. For example,
// i=7 gives band "40m" (7%3=1), mode "PH" (7/3%3=2), an empty county (7%4=3) and sent "ASHBURY"
// (7/4%4=1). The calls include an empty one, a single letter, mixed letter case and non-ASCII
// ones.
std::vector<ContactRecord> sampleLog()
{
    const QString calls[] = {QStringLiteral("K1AB"),    QStringLiteral("k1ab"),  QStringLiteral("K1A"),
                             QStringLiteral("Ö1AB"),    QStringLiteral("ö1ab/M"), QStringLiteral("K"),
                             QString(),                 QString::fromUtf8("\xF0\x9D\x84\x9E" "1A"),
                             QStringLiteral("KÖ1"),     QStringLiteral("K1ABCDEFGHIJ"), QStringLiteral("W9Z")};
    const QString bands[] = {QStringLiteral("40"), QStringLiteral("40m"), QStringLiteral("20")};
    const QString modes[] = {QStringLiteral("CW"), QStringLiteral("cw"), QStringLiteral("PH")};
    const QString counties[] = {QStringLiteral("Ashbury"), QStringLiteral("ASHBURY"), QStringLiteral("Öland"),
                                QString()};
    std::vector<ContactRecord> log;
    int i = 0;
    for (const QString &call : calls) {
        for (int k = 0; k < 5; ++k, ++i) {
            log.push_back(contact(call, bands[i % 3], modes[i / 3 % 3], counties[i % 4], counties[i / 4 % 4]));
        }
    }
    return log;
}

// The partial-call line by a scan of the whole log.
QString scannedLine(const std::vector<ContactRecord> &log, const QString &typed, const QString &band,
                    const QString &mode, const QString &countySent, StationKind kind, int maxLength)
{
    // Both the typed start and each logged call are folded the same way, so letter case and
    // alphabet are matched as the index matches them.
    const QString start = DupeIndex::folded(typed);
    QStringList matches;
    qsizetype length = 0;
    for (const ContactRecord &r : log) {
        if (!sameSlot(r, band, mode, countySent, kind) || !DupeIndex::folded(r.LogCall()).startsWith(start))
            continue;
        // Prepending puts the latest matching contact first on the line.
        matches.prepend(r.LogCall());
        // Each call counts its size() plus one for its trailing space. The call that passes the
        // limit is still kept. With limit 6, "K1AB " makes 5 and "k1ab " makes 10, so both appear
        // and the scan stops.
        length += r.LogCall().size() + 1;
        if (length > maxLength)
            break;
    }
    QString line;
    for (const QString &m : matches)
        line += m + QLatin1Char(' ');
    return line;
}

} // namespace

class TestDupeIndex : public QObject {
    Q_OBJECT
private slots:
    // Every combination is checked against the scan: 10 starts, 3 bands, 2 modes, 3 counties sent,
    // 2 station kinds and 2 limits, 720 lines in all.
    void partialLineAgreesWithAScan()
    {
        const std::vector<ContactRecord> log = sampleLog();
        DupeIndex index;
        index.build(log);
        const QString typed[] = {QString(),           QStringLiteral("K"),  QStringLiteral("k1"),
                                 QStringLiteral("K1A"), QStringLiteral("Ö"), QStringLiteral("ö1a"),
                                 QString::fromUtf8("\xF0\x9D\x84\x9E"), QStringLiteral("KÖ"), QStringLiteral("X"),
                                 QStringLiteral("K1ABCDEFGHIJK")};
        int lines = 0;
        for (const QString &t : typed) {
            // The log holds only "40", "40m" and "20", so "40M" tests letter case and "6" matches
            // no contact.
            for (const QString &band : {QStringLiteral("40"), QStringLiteral("40M"), QStringLiteral("6")}) {
                for (const QString &mode : {QStringLiteral("CW"), QStringLiteral("ph")}) {
                    for (const QString &sent : {QStringLiteral("ashbury"), QStringLiteral("ÖLAND"), QString()}) {
                        for (StationKind kind : {StationKind::InState, StationKind::OutOfState}) {
                            // A limit of 6 stops the line after one or two calls, which tests the
                            // cut-off. A limit of 100 leaves the line whole.
                            for (int limit : {100, 6}) {
                                const QString line = index.partialCalls(log, t, band, mode, sent, kind, limit);
                                QCOMPARE(line, scannedLine(log, t, band, mode, sent, kind, limit));
                                lines += line.isEmpty() ? 0 : 1;
                            }
                        }
                    }
                }
            }
        }
        // This guards against both sides agreeing only because they return empty lines.
        QVERIFY(lines > 100); // most of the cases list calls
    }

    void dupeTestAgreesWithTheRules()
    {
        const std::vector<ContactRecord> log = sampleLog();
        DupeIndex index;
        index.build(log);
        int dupes = 0;
        for (const ContactRecord &r : log) {
            // The contact itself in other letter case, and on another band.
            for (const DupeKey &key : {DupeKey{r.LogCall().toLower(), r.LogBand().toUpper(), r.LogMode().toLower(),
                                               r.LogCounty().toUpper(), r.LogCountySent().toLower()},
                                       DupeKey{r.LogCall(), QStringLiteral("6"), r.LogMode(), r.LogCounty(),
                                               r.LogCountySent()}}) {
                for (StationKind kind : {StationKind::InState, StationKind::OutOfState}) {
                    int first = 0;
                    // Gives the 1-based position of the first contact isDupe accepts, or 0 for
                    // none. findDupe must return the same.
                    for (size_t i = 0; i < log.size() && first == 0; ++i)
                        first = isDupe(log[i], key, kind) ? int(i + 1) : 0;
                    QCOMPARE(index.findDupe(log, key, kind), first);
                    dupes += first > 0 ? 1 : 0;
                }
            }
        }
        // With 220 checks against 55 contacts, this needs at least as many dupes found as there
        // are contacts.
        QVERIFY(dupes >= int(log.size()));
    }
};

QTEST_GUILESS_MAIN(TestDupeIndex)
#include "tst_dupe_index.moc"
