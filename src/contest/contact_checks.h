#pragma once
// The field checks of a contact before it is written: the required fields,
// the state or province and the county. Each says which field to fix and
// what the window shows; the logging window beeps once for each failure and
// keeps the last message and focus.

#include "contest/contact_draft.h"
#include "contest/station_kind.h"

#include <optional>
#include <vector>

namespace pal {

class CountyIndex;

struct ContactChecks {
    // Every required field left empty (MissingField), in the order they are
    // reported: the county (out-of-state always, in-state for the party
    // state), the report received, a call of fewer than three characters,
    // the state or country (in-state), the report sent.
    static std::vector<CommitOutcome> missingFields(const ContactDraft &d, StationKind kind,
                                                    const QString &partyState);
    // In-state: a state or province that is not in the table (InvalidField).
    static std::optional<CommitOutcome> invalidSection(const ContactDraft &d);
    // A county that is not in the county table (InvalidField).
    static std::optional<CommitOutcome> invalidCounty(const ContactDraft &d, const CountyIndex &counties);
};

} // namespace pal
