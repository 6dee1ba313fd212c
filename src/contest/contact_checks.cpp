/*
 * Each check turns a contact draft into failure outcomes. Each failure is a CommitOutcome that
 * carries its kind, the field to fix and the text the window shows. missingFields collects every
 * empty field it finds, while the section and county checks return at most one failure.
 */
#include "contest/contact_checks.h"

#include "contest/score.h"
#include "contest/spc_table.h"
#include "shell/same_text.h"

namespace pal {

namespace {

CommitOutcome failure(CommitOutcome::Kind kind, DraftField field, const QString &message)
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
    // need adds one MissingField outcome only when its condition holds, so the vector keeps the
    // order of the calls below.
    auto need = [&missing](bool empty, const char *message, DraftField field) {
        if (empty)
            missing.push_back(failure(CommitOutcome::MissingField, field, QString::fromLatin1(message)));
    };
    const bool inState = kind == StationKind::InState;
    // Out-of-state always needs a county; in-state needs one only when the state field matches the
    // party state.
    const bool countyNeeded = !inState || sameText(d.spc, partyState);
    need(countyNeeded && d.county.isEmpty(), "Need County!", DraftField::County);
    need(d.rstRcvd.isEmpty(), "Report Received!", DraftField::RstRcvd);
    need(d.call.size() < 3, "Need Call Sign!", DraftField::Call);
    need(inState && d.spc.isEmpty(), "Need Country!", DraftField::Spc);
    need(d.rstSent.isEmpty(), "Need Report Sent!", DraftField::RstSent);
    return missing;
}

std::optional<CommitOutcome> ContactChecks::invalidSection(const ContactDraft &d)
{
    // Only a row number above zero counts as found; any other result fails the check.
    if (findSpcRow(d.spc) > 0)
        return std::nullopt;
    return failure(CommitOutcome::InvalidField, DraftField::Spc, QStringLiteral("Invald Section!"));
}

std::optional<CommitOutcome> ContactChecks::invalidCounty(const ContactDraft &d, const CountyIndex &counties)
{
    // As with the section check, only a result above zero passes; the message leads with the
    // county text as typed.
    if (counties.find(d.county) > 0)
        return std::nullopt;
    return failure(CommitOutcome::InvalidField, DraftField::County, d.county + QStringLiteral(" is not a valid county!"));
}

} // namespace pal
