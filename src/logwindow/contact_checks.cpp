/*
 * Checks a contact draft before it is written: which required fields are empty, and whether the
 * state field and the county are known. Each check returns failures that carry the message to show
 * and the entry field to focus, and the caller acts on them.
 */
#include "logwindow/contact_checks.h"

#include "contest/score.h"
#include "contest/spc_table.h"
#include "shell/same_text.h"

namespace pal {

namespace {

CommitOutcome failure(CommitOutcome::Kind kind, EntryField field, const QString &message)
{
    CommitOutcome out;
    out.kind = kind;
    out.field = field;
    out.message = message;
    return out;
}

} // namespace

std::vector<CommitOutcome> ContactChecks::missingFields(const ContactDraft &d, StationKind kind,
                                                        const QString &partyState)
{
    std::vector<CommitOutcome> missing;
    // Each empty field adds its own failure, so one draft can yield several, in the order of the
    // calls below. CommitSequence shows each in turn, so the focus ends on the last one.
    auto need = [&missing](bool empty, const char *message, EntryField field) {
        if (empty)
            missing.push_back(failure(CommitOutcome::MissingField, field, QString::fromLatin1(message)));
    };
    const bool inState = kind == StationKind::InState;
    // Out of state, a county is always needed. In state, it is needed only when the state field
    // matches the party's own state under sameText.
    const bool countyNeeded = !inState || sameText(d.spc, partyState);
    need(countyNeeded && d.county.isEmpty(), "Need County!", EntryField::txtSec);
    need(d.rstRcvd.isEmpty(), "Report Received!", EntryField::txtRSTR);
    // A call of fewer than three characters, such as "K1", counts as missing.
    need(d.call.size() < 3, "Need Call Sign!", EntryField::txtCall);
    need(inState && d.spc.isEmpty(), "Need Country!", EntryField::txtCntry);
    need(d.rstSent.isEmpty(), "Need Report Sent!", EntryField::txtRSTS);
    return missing;
}

std::optional<CommitOutcome> ContactChecks::invalidSection(const ContactDraft &d)
{
    // Only a row number above zero counts as found.
    if (findSpcRow(d.spc) > 0)
        return std::nullopt;
    return failure(CommitOutcome::InvalidField, EntryField::txtCntry, QStringLiteral("Invald Section!"));
}

std::optional<CommitOutcome> ContactChecks::invalidCounty(const ContactDraft &d, const CountyIndex &counties)
{
    if (counties.find(d.county) > 0)
        return std::nullopt;
    return failure(CommitOutcome::InvalidField, EntryField::txtSec, d.county + QStringLiteral(" is not a valid county!"));
}

} // namespace pal
