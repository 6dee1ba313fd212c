#pragma once
// The log's contacts indexed for the checks made while a call is typed and
// committed: the contacts of a call, and those of a band and mode, each in
// log order. The dupe test and the partial-call line read the index instead
// of the whole log; both give what a scan of the whole log gives.

#include "contest/rules.h"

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
    int size() const { return m_count; }

    // Record numbers (1-based, ascending) of the contacts with the call.
    std::vector<int> withCall(const std::vector<ContactRecord> &log, const QString &call) const;
    // Record numbers (ascending) of the contacts that may be on the band and
    // mode (a superset: the caller compares them).
    const std::vector<int> &onBandMode(const QString &band, const QString &mode) const;

    // The first contact (record number) that is a dupe of the key, 0 for none.
    int findDupe(const std::vector<ContactRecord> &log, const DupeKey &key, StationKind kind) const;
    // The partial-call line: the calls in the slot (band, mode and, in-state,
    // county sent) that begin with `typed`, the latest first, each followed
    // by a blank; the scan stops once the line holds more than `maxLength`
    // characters.
    QString partialCalls(const std::vector<ContactRecord> &log, const QString &typed, const QString &band,
                         const QString &mode, const QString &countySent, StationKind kind,
                         int maxLength = 100) const;

private:
    // A hash of the text without regard to letter case; equal texts (letter
    // case ignored) hash alike, and the lists are compared in full.
    static quint64 key(const QString &text, quint64 seed = 14695981039346656037ull);
    static quint64 slotKey(const QString &band, const QString &mode) { return key(mode, key(band) ^ 0x9e3779b97f4a7c15ull); }
    std::unordered_map<quint64, std::vector<int>> m_byCall;
    std::unordered_map<quint64, std::vector<int>> m_bySlot;
    int m_count = 0;
};

} // namespace pal
