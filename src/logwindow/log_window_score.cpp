// The logging window's points, multipliers, score and county lists.

#include "logwindow/log_window_core.h"

#include "contest/spc_table.h"
#include "platform/dialogs.h"
#include "shell/session.h"
#include "shell/utf8_text.h"

namespace pal {

void LogWindowCore::ReloadAndRecount()
{
    const auto loaded = session.log.LoadLog();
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
        if (logReady())
            setDialog(QStringLiteral(" "));
    }
    m_board.score = computeScore(session.log.records(), m_board.countyIndex, variant);
    m_board.dupes.build(session.log.records());
    FillCountyLists();
    UpdateRates();
    rebuildGrid();
    if (inState())
        showDxList();
    ShowScore();
    ListRecentContacts();
}

const DupeIndex &LogWindowCore::dupeIndex()
{
    // Every change of the log passes a commit or a reload; a log of another
    // length is indexed anew all the same.
    if (m_board.dupes.size() != session.log.count())
        m_board.dupes.build(session.log.records());
    return m_board.dupes;
}

void LogWindowCore::ShowScore()
{
    view.lblTotCon = formatGrouped(m_board.score.PhQsoCount);
    view.lblsectogo = formatGrouped(m_board.score.CwQsoCount);
    view.lblTotSec = formatGrouped(m_board.score.multipliers());
    view.lblTotScore = formatGrouped(m_board.score.claimedScore());
    changed(Score);
}

void LogWindowCore::CountContact()
{
    m_board.score.countContact(session.log.record(session.log.LogCount()), variant);
}

void LogWindowCore::MarkWorked()
{
    const int n = session.log.LogCount();
    if (n < 1)
        return;
    const int row = m_board.score.markWorked(session.log.record(n), m_board.countyIndex, variant);
    if (row > 0) {
        view.gridWorked[size_t(row)] = true;
        changed(Grid);
    }
}

void LogWindowCore::AddWorkedCountry()
{
    const int n = session.log.LogCount();
    if (n < 1 || !inState())
        return;
    if (m_board.score.addWorkedCountry(session.log.record(n).LogSpc(), session.station().CurrentBand))
        showDxList();
}

void LogWindowCore::FillCountyLists()
{
    const QString mode = inState() && currentModeView() ? session.station().CurrentMode : QString();
    m_board.countyLists.fill(session.log.records(), session.counties, mode);
    showCountyLists();
}

void LogWindowCore::UpdateCountyLists()
{
    const int n = session.log.LogCount();
    if (n < 1)
        return;
    // A county worked before leaves the lists as they are shown.
    if (m_board.countyLists.update(session.log.record(n).LogCounty()))
        showCountyLists();
}

void LogWindowCore::showCountyLists()
{
    view.workedCounties = m_board.countyLists.worked.items();
    view.remainingCounties = m_board.countyLists.remaining.items();
    view.workedHeading = m_board.countyLists.workedCaption(variant);
    view.remainingHeading = m_board.countyLists.remainingCaption(variant);
    changed(Counties);
}

void LogWindowCore::showDxList()
{
    view.dxCountries = m_board.score.dxAll.items();
    view.dxHeading = QStringLiteral("DX All - ") + QString::number(m_board.score.dxAll.size());
    changed(DxList);
}

void LogWindowCore::rebuildGrid()
{
    if (!inState())
        return;
    view.gridWorked.assign(size_t(SpcCount + 1), false);
    view.workedColor = quint32(session.prefs.WorkedColor);
    view.remainingColor = quint32(session.prefs.RemainingColor);
    if (!currentModeView()) {
        for (int r = 1; r <= SpcCount; ++r)
            view.gridWorked[size_t(r)] = m_board.score.worked.states[size_t(r)] != 0;
    } else {
        // The grid shows the states and provinces worked in the current mode.
        const QString mode = session.station().CurrentMode;
        for (const ContactRecord &rec : session.log.records()) {
            if (sameTextUtf8(rec.utf8(LogField::Mode), mode)) {
                if (const int r = findSpcRow(rec.LogSpc()))
                    view.gridWorked[size_t(r)] = true;
            }
        }
    }
    changed(Grid);
}

void LogWindowCore::Command1_Click()
{
    view.command1 = currentModeView() ? QStringLiteral("All Modes") : QStringLiteral("Crnt Mode");
    changed(Captions);
    moveFocus(EntryField::txtCall);
    ReloadAndRecount();
}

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
    f.txtCntry = SpcAbbrev(row);
    return f;
}

QString LogWindowCore::gridMouseOverText(int row) const
{
    const QString code = SpcAbbrev(row);
    int n = 0;
    for (const ContactRecord &r : session.log.records()) {
        if (sameTextUtf8(r.utf8(LogField::Spc), code))
            ++n;
    }
    return QStringLiteral("  ") + SpcName(row) + QStringLiteral("    Total = ") + QString::number(n);
}

} // namespace pal
