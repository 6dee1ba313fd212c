#pragma once
// The record commands of the recent-contacts list: the contact editor
// opened on a record and log.txt written whole after it, and a record
// deleted once the operator said Yes. The desk counts the log anew after
// either.

#include "contest/station_kind.h"

namespace pal {

class ContestDesk;
class LogWindowServices;
class Session;

class RecordCommands {
public:
    RecordCommands(Session &session, LogWindowVariant variant, ContestDesk &desk, LogWindowServices &services)
        : m_session(session), m_variant(variant), m_desk(desk), m_services(services)
    {
    }

    // The record the contact editor opens.
    double editIndex() const { return m_editIndex; }
    // Opens the editor on `record` (1-based); false when the log has no such record.
    bool edit(int record);
    // What follows the editor: log.txt written whole from the log in memory
    // (only from a log that loaded), then everything counted anew.
    void afterEdit();
    // "Are you sure?": true for Yes (a closed box is no Yes).
    bool confirmDelete();
    // Deletes `record` (nothing when there is no such record) and counts anew.
    void remove(int record);

private:
    bool exists(int record) const;

    Session &m_session;
    const LogWindowVariant m_variant;
    ContestDesk &m_desk;
    LogWindowServices &m_services;
    double m_editIndex = 0;
};

} // namespace pal
