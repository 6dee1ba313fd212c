#pragma once
// The previous-contact check, run when the call field is left: the earlier
// contacts with the call offer their county (and in-state their state) to
// empty fields, an in-state contact outside the party state on the same
// band and mode is refused as a dupe at once, and a contact on the same
// band and mode is warned of ("Dupe if not rover!"). With "List Previous"
// on, every earlier contact with the call is listed.

#include "contest/station_kind.h"

namespace pal {

class CommitSequence;
class ContactRecord;
class ContestDesk;
class EntryController;
class Session;

// What the check asks of the window that shows it.
class PreviousContactView {
public:
    // The recent-contacts list is emptied for the contacts of the call.
    virtual void startListing() = 0;
    virtual void listContact(int record) = 0;
    // Warns of the earlier contact `record` on the same band and mode.
    virtual void warnPrevious(const ContactRecord &r, int record) = 0;

protected:
    ~PreviousContactView() = default;
};

class PreviousContactCheck {
public:
    PreviousContactCheck(Session &session, LogWindowVariant variant, ContestDesk &desk, EntryController &entry,
                         CommitSequence &commit, PreviousContactView &view)
        : m_session(session), m_variant(variant), m_desk(desk), m_entry(entry), m_commit(commit), m_view(view)
    {
    }

    // `listing`: "List Previous" is on.
    void run(bool listing);

private:
    Session &m_session;
    const LogWindowVariant m_variant;
    ContestDesk &m_desk;
    EntryController &m_entry;
    CommitSequence &m_commit;
    PreviousContactView &m_view;
};

} // namespace pal
