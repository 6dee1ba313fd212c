// The logging window's points, multipliers, score and county lists.

#include "logwindow/log_window_core.h"

#include "contest/spc_table.h"
#include "contest/state_counts.h"
#include "platform/dialogs.h"
#include "shell/session.h"

namespace pal {

// On a failed load, a message that already begins with "Error opening file." plus a blank line
// loses that lead, so it is not repeated after FileErrorText in the critical dialog. The not-ready
// text then stays on the dialog line, and m_logFailed records the failure.
void LogWindowCore::showLogLoaded(const LogStore::Result &loaded)
{
    if (!loaded) {
        QString detail = loaded.message;
        const QString lead = QStringLiteral("Error opening file.\r\n\r\n");
        if (detail.startsWith(lead))
            detail = detail.mid(lead.size());
        session.dialogs.message(FileErrorText + QStringLiteral("\r\n\r\n") + detail, QStringLiteral("File Error"),
                                Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        m_notReadyText = QStringLiteral("log.txt could not be read - logging is off until it loads.");
        setDialog(m_notReadyText);
        m_logFailed = true;
    } else if (m_logFailed) {
        // The log loads again: the warning no longer holds.
        m_logFailed = false;
        // After an earlier failure, the dialog line is blanked only when logReady() holds.
        // Otherwise whatever it shows is left as it is.
        if (logReady())
            setDialog(QStringLiteral(" "));
    }
}

// After a full recount, every view is refreshed: county lists, rates, grid, score and recent
// contacts. The DX list is refreshed only in the in-state window.
void LogWindowCore::showRecount()
{
    showCountyLists();
    UpdateRates();
    rebuildGrid();
    if (inState())
        showDxList();
    ShowScore();
    ListRecentContacts();
}

// Unlike showRecount, only the parts the ScoreChange flags name are redrawn, plus the recent
// contacts and the score, which always change.
void LogWindowCore::showContactAdded(int record, const ScoreChange &change)
{
    Q_UNUSED(record);
    if (change.countyLists)
        showCountyLists();
    ListRecentContacts();
    // A newStateRow of 0 means no new state. Grid rows start at 1, as rebuildGrid sizes the vector
    // SpcCount + 1 and leaves index 0 false.
    if (change.newStateRow > 0) {
        view.gridWorked[size_t(change.newStateRow)] = true;
        changed(Grid);
    }
    if (change.dxCountry)
        showDxList();
    ShowScore();
}

void LogWindowCore::ShowScore()
{
    const ScoreState &score = scoreboard().score;
    // The labels show, in this order, the phone contact count, the CW contact count, the
    // multipliers and the claimed score.
    view.lblTotCon = formatGrouped(score.PhQsoCount);
    view.lblsectogo = formatGrouped(score.CwQsoCount);
    view.lblTotSec = formatGrouped(score.multipliers());
    view.lblTotScore = formatGrouped(score.claimedScore());
    changed(Score);
}

void LogWindowCore::showCountyLists()
{
    const CountyLists &lists = scoreboard().countyLists;
    view.workedCounties = lists.worked.items();
    view.remainingCounties = lists.remaining.items();
    view.workedHeading = lists.workedCaption(variant);
    view.remainingHeading = lists.remainingCaption(variant);
    changed(Counties);
}

void LogWindowCore::showDxList()
{
    const SortedNameList &dx = scoreboard().score.dxAll;
    view.dxCountries = dx.items();
    view.dxHeading = QStringLiteral("DX All - ") + QString::number(dx.size());
    changed(DxList);
}

void LogWindowCore::rebuildGrid()
{
    if (!inState())
        return;
    view.workedColor = quint32(session.prefs.WorkedColor);
    view.remainingColor = quint32(session.prefs.RemainingColor);
    // In the all-modes view the score's per-state flags are copied into a vector indexed directly
    // by row 1..SpcCount. The current-mode view recounts them from the log records.
    if (!currentModeView()) {
        view.gridWorked.assign(size_t(SpcCount + 1), false);
        for (int r = 1; r <= SpcCount; ++r)
            view.gridWorked[size_t(r)] = scoreboard().score.worked.states[size_t(r)] != 0;
    } else {
        // The grid shows the states and provinces worked in the current mode.
        view.gridWorked = statesWorkedInMode(session.log.records(), session.station().CurrentMode);
    }
    changed(Grid);
}

void LogWindowCore::Command1_Click()
{
    // The caption and the desk's county lists both follow currentModeView(), and ReloadAndRecount
    // then refreshes every figure.
    view.command1 = currentModeView() ? QStringLiteral("All Modes") : QStringLiteral("Crnt Mode");
    m_desk->setCountyListsOfCurrentMode(currentModeView());
    changed(Captions);
    moveFocus(EntryField::txtCall);
    ReloadAndRecount();
}

// Only describes the fill; applyFieldFill writes it. The out-of-state window puts any entry in the
// county field and returns to the call. The in-state DX list sets the country. The in-state county
// list sets the county with the party state as SPC.
LogWindowCore::FieldFill LogWindowCore::countyListClicked(CountyListKind list, const QString &entry) const
{
    FieldFill f;
    if (!inState()) {
        f.setSec = true;
        f.txtSec = entry;
        f.focus = EntryField::txtCall;
    } else if (list == CountyListKind::DxCountries) {
        f.setCntry = true;
        f.txtCntry = entry;
        f.focus = EntryField::txtCntry;
    } else {
        f.setSec = true;
        f.txtSec = entry;
        f.setCntry = true;
        f.txtCntry = session.station().PartyState;
        f.focus = EntryField::txtSec;
    }
    return f;
}

LogWindowCore::FieldFill LogWindowCore::gridClicked(int row) const
{
    FieldFill f;
    f.setCntry = true;
    // Focus stays None, so applyFieldFill leaves the focus where it is.
    f.txtCntry = SpcAbbrev(row);
    return f;
}

QString LogWindowCore::gridMouseOverText(int row) const
{
    // Counts the log records whose SPC is this row's abbreviation.
    const int n = contactsWithSpc(session.log.records(), SpcAbbrev(row));
    return QStringLiteral("  ") + SpcName(row) + QStringLiteral("    Total = ") + QString::number(n);
}

} // namespace pal
