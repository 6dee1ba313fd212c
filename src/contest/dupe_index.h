#pragma once
// The log's contacts indexed for the checks made while a call is typed and
// committed: the contacts of a call, and those of a band and mode, each in
// log order. The keys (call, band, mode, county and county sent) are folded
// to one letter case once, when a contact enters the index, so the checks
// compare plain texts and numbers. The dupe test and the partial-call line
// read the index instead of the whole log; both give what a scan of the whole
// log, letter case ignored, gives.

#include "contest/rules.h"
#include "shell/text_memo.h"

#include <QHash>

#include <array>
#include <unordered_map>
#include <vector>

namespace pal {

class DupeIndex {
public:
    // Indexes the whole log.
    void build(const std::vector<ContactRecord> &log);
    // Adds the contact just appended to the log (record number size() + 1).
    void add(const ContactRecord &r);
    // Contacts indexed; a log of another length needs a new build.
    int size() const { return int(m_entries.size()); }

    // Record numbers (1-based, ascending) of the contacts with the call.
    std::vector<int> withCall(const std::vector<ContactRecord> &log, const QString &call) const;

    // The first contact (record number) that is a dupe of the key, 0 for none.
    int findDupe(const std::vector<ContactRecord> &log, const DupeKey &key, StationKind kind) const;
    // The partial-call line: the calls in the slot (band, mode and, in-state,
    // county sent) that begin with `typed`, the latest first, each followed
    // by a blank; the scan stops once the line holds more than `maxLength`
    // characters.
    QString partialCalls(const std::vector<ContactRecord> &log, const QString &typed, const QString &band,
                         const QString &mode, const QString &countySent, StationKind kind,
                         int maxLength = 100) const;

    // A text as the index keeps it: folded to one letter case, so that two
    // texts equal without regard to case fold alike.
    static QString folded(const QString &text);

private:
    // The keys of one contact: the call's place in m_calls, the other texts
    // by their number in m_texts.
    struct Entry {
        qsizetype callStart = 0;
        int callLength = 0;
        char16_t lead[2] = {}; // the call's first two characters (0 past its end)
        int band = 0;
        int mode = 0;
        int county = 0;
        int countySent = 0;
        int nextSameCall = 0; // the next contact with the call, 0 for none
        int lastSameCall = 0; // in the first contact of a call: the last one
    };
    static constexpr int Unknown = -1;
    // The number of a folded text, added when new.
    int textId(const QString &text);
    int memoTextId(QByteArrayView text);
    // The number of a text, Unknown when no contact holds it.
    int findText(const QString &text) const;
    int lookUpText(const QString &text) const;
    QStringView callOf(const Entry &e) const { return QStringView(m_calls).mid(e.callStart, e.callLength); }
    static size_t tableSizeFor(size_t contacts);
    static quint64 callHash(QStringView call);
    size_t callSlot(QStringView call) const;
    int firstWithCall(const QString &call) const;
    static quint64 slotKey(int band, int mode) { return (quint64(quint32(band)) << 32) | quint32(mode); }

    // The contacts of one band and mode, in log order, and beside them in
    // one array what the partial-call line looks at first, the county sent
    // and the call's first two characters in one number each: the scan
    // tells a contact that cannot match by one masked comparison.
    struct Slot {
        std::vector<int> numbers;
        std::vector<quint64> leads;
    };
    static quint64 leadKey(int countySent, char16_t lead0, char16_t lead1)
    {
        return (quint64(quint32(countySent)) << 32) | (quint64(lead0) << 16) | lead1;
    }

    std::vector<Entry> m_entries;
    QString m_calls; // the folded calls end to end
    QHash<QString, int> m_texts; // folded text -> its number
    QHash<QString, int> m_seen;  // text as logged -> the number of its folded text
    BytesMemo<int> m_memo;         // text as logged -> its number
    // The last few texts asked for with their numbers: the station's band,
    // mode and counties, the same strings key after key.
    struct Asked {
        QString text;
        int id = Unknown;
    };
    mutable std::array<Asked, 8> m_asked;
    mutable size_t m_nextAsked = 0;
    std::vector<int> m_callTable;  // the first contact of each call, 0 for an empty slot
    std::unordered_map<quint64, Slot> m_bySlot;
};

} // namespace pal
