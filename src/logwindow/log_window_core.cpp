// The logging window's load, log start and shut-down.

#include "logwindow/log_window_core.h"

#include "contest/spc_table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "rig/radio_types.h"
#include "shell/session.h"

#include <utility>

namespace pal {

namespace {
// The program makes the desk and the window for the same kind of station.
ContestDesk &deskOfKind(LogWindowServices &services, LogWindowVariant v)
{
    // The services hand out one program-wide desk; a desk of the other kind ends the program here,
    // so every member the constructor builds on m_desk works on a desk of this window's kind.
    ContestDesk &desk = services.contestDesk();
    if (desk.kind() != v)
        qFatal("A logging window of one kind of station was given the contest desk of the other");
    return desk;
}
} // namespace

const QString LogWindowCore::TimeOnCaption = QStringLiteral("&Log \"Time On\"");
const QString LogWindowCore::TimeOffCaption = QStringLiteral("&Log \"Time Off\"");
const QString LogWindowCore::FileErrorText = QStringLiteral(
    "Error opening file.  This error is annoying but probably correctable.  In all likelihood, a character such "
    "as a quote got into your data or one of your entries has an invalid date/time format.  Close this program "
    "and open log.txt in the program's working directory with a text editor such as notepad.  Inspect the data "
    "and fix any errors you see (remove any extra quotes and make sure your date and time entries are valid).");

// Row 0, negative rows and rows past gridWorked count as not worked and take remainingColor; the
// constructor sizes gridWorked to SpcCount + 1, so rows 1..SpcCount index it directly and index 0
// stays unused.
quint32 LogWindowView::gridColor(int row) const
{
    const bool worked = row >= 1 && size_t(row) < gridWorked.size() && gridWorked[size_t(row)];
    return worked ? workedColor : remainingColor;
}

// Members start in their declaration order, so m_services and m_desk are set before the
// controllers that take *m_desk, and view.entry exists before m_entry binds to it; services is
// dereferenced without a check.
LogWindowCore::LogWindowCore(Session &s, LogWindowVariant v, LogWindowServices *services)
    : session(s),
      variant(v),
      m_services(services),
      m_desk(&deskOfKind(*services, v)),
      m_entry(view.entry, view.reportMaxLength, *this, v == LogWindowVariant::InState),
      m_commit(s, v, *m_desk, m_entry, *m_services, *this),
      m_previousCheck(s, v, *m_desk, m_entry, m_commit, *this),
      m_records(s, v, *m_desk, *m_services),
      m_keys(s, *m_services),
      m_partialLine(s, v, *m_desk),
      m_operTime(s)
{
    // Connected before any load, so the first recount and the log's loading already reach the
    // display.
    connect(m_desk, &ContestDesk::logLoaded, this, &LogWindowCore::showLogLoaded);
    connect(m_desk, &ContestDesk::recounted, this, &LogWindowCore::showRecount);
    connect(m_desk, &ContestDesk::contactAdded, this, &LogWindowCore::showContactAdded);
    connect(m_desk, &ContestDesk::bandChanged, this, &LogWindowCore::showBand);
    connect(m_desk, &ContestDesk::modeChanged, this, &LogWindowCore::showModeChange);
    connect(m_desk, &ContestDesk::countySentChanged, this, &LogWindowCore::showCountySent);
    view.cmdLogOn = TimeOnCaption;
    // The in-state headings carry counts, which start at 0 before the first recount.
    if (inState()) {
        view.workedHeading = QStringLiteral("Cnty Wkd - 0");
        view.remainingHeading = QStringLiteral("Cnty Rem - 0");
    } else {
        view.workedHeading = QStringLiteral("Counties Worked");
        view.remainingHeading = QStringLiteral("Counties To Go");
    }
    view.gridWorked.assign(size_t(SpcCount + 1), false);
}

LogWindowCore::~LogWindowCore() = default;

// Sets the background as well: a plain message with the default clears a red dupe background.
void LogWindowCore::setDialog(const QString &text, bool dupe)
{
    view.lblDialog = text;
    view.dialogDupe = dupe;
    changed(Dialog);
}

void LogWindowCore::setDialogCaption(const QString &text)
{
    view.lblDialog = text;
    changed(Dialog);
}

void LogWindowCore::beginLoad()
{
    const StationRecord &st = session.station();
    const QsoPrefs &prefs = session.prefs;
    // The start text goes into view directly; the changed(All) at the end shows it with everything
    // else.
    view.lblDialog = inState() ? QStringLiteral("Select a band, mode and Click Log \"Time On\"!")
                               : QStringLiteral("Select a band and mode. Click Log \"Time On\" below!");
    view.dialogDupe = false;
    view.roverColumn = inState() && prefs.IsRover == 1;
    view.changeCountyEnabled = inState() && prefs.IsRover == 1;
    m_partialLine.setOn(true);
    view.listPreviousChecked = prefs.ListPrevious == 1;

    showMode(st.CurrentMode);
    view.bandItem = -1;
    // The band is matched case-insensitively; with no match bandItem stays -1 and Label24 keeps
    // the caption it had.
    const QStringList &bands = ContestDesk::bandTexts();
    for (int i = 0; i < bands.size(); ++i) {
        if (st.CurrentBand.compare(bands[i], Qt::CaseInsensitive) == 0) {
            view.bandItem = i;
            view.Label24 = bands[i];
            break;
        }
    }
    if (inState()) {
        view.countyHeading = st.PartyState + QStringLiteral(" County");
        view.countyTooltip = QStringLiteral("Enter ") + st.PartyState
                             + QStringLiteral(" in the St / Prv / Country field to enable the County field");
        // Assigning the caption runs no handler, so Label25_Change is called by hand.
        view.Label25 = st.OwnCounty;
        Label25_Change();
        view.Label2 = st.OwnCall;
    } else {
        // The out-of-state exchange is the own SPC, or the own country when no SPC is set.
        view.Label25 = st.OwnSpc.isEmpty() ? st.OwnCountry : st.OwnSpc;
        if (!st.OwnCall.isEmpty())
            view.Label2 = st.OwnCall;
    }
    view.workedColor = quint32(prefs.WorkedColor);
    view.remainingColor = quint32(prefs.RemainingColor);
    changed(All);
}

void LogWindowCore::loadLog()
{
    // A failed county table does not stop the load; the log then stays not ready and commands that
    // change it refuse.
    LoadCountyTable();
    // The question comes before ReloadAndRecount, so a new log is started before the log is read
    // and counted.
    AskContinueLog();
    ShowOperTime();
    ReloadAndRecount();
}

bool LogWindowCore::LoadCountyTable()
{
    const TableResult r = m_desk->loadCountyTable();
    if (!r) {
        session.dialogs.message(r.message, QStringLiteral("File Error"), Dialogs::Buttons::Ok,
                                Dialogs::Icon::Critical);
        // Kept so that refuseUnlessReady later repeats the reason rather than its general text.
        m_notReadyText = QStringLiteral("county2.txt could not be read - logging is off.");
        setDialog(m_notReadyText);
    }
    return bool(r);
}

void LogWindowCore::AskContinueLog()
{
    const auto answer = session.dialogs.message(
        QStringLiteral("Do you want to continue an existing contest? (Yes opens your existing log, No erases any "
                       "existing log and starts a new log.)"),
        QStringLiteral("Open existing log?"), Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
    // Any answer other than Yes, including a dismissed box, starts a new log.
    if (answer != Dialogs::Answer::Yes)
        session.StartNewLog();
    view.editButtonsVisible = false;
    changed(Buttons);
}

void LogWindowCore::finishLoad()
{
    if (rig::rigControlRequested(session.prefs.RigType))
        services().startRigPolling();
}

bool LogWindowCore::logReady() const { return m_desk->ready(); }

// Inverted sense: false means the log is ready and the caller goes on; true means it has been
// refused.
bool LogWindowCore::refuseUnlessReady()
{
    if (logReady())
        return false;
    setDialog(m_notReadyText.isEmpty() ? QStringLiteral("The log is not loaded - logging is off.") : m_notReadyText);
    session.dialogs.beep();
    return true;
}

void LogWindowCore::mnuNew_Click()
{
    // The new log is read and counted first, so the operating time, rates and saved prefs follow
    // the emptied log.
    session.StartNewLog();
    ReloadAndRecount();
    ShowOperTime();
    UpdateRates();
    session.SaveQsoPrefs();
}

void LogWindowCore::saveRunningOperTime()
{
    // Only a running operating time (loggedOn 1) is closed, at local time, and its caption
    // refreshed.
    if (m_operTime.loggedOn() != 1)
        return;
    m_operTime.logOff(session.clock.localNow());
    view.lblttrack = m_operTime.caption();
}

void LogWindowCore::mnuExit_Click()
{
    saveRunningOperTime();
    emit quitRequested();
}

bool LogWindowCore::Form_QueryUnload()
{
    // The buffer is emptied first; the close is still refused while a character is being sent.
    cwKeyer().clearCwBuffer();
    return !cwKeyer().cwSending();
}

void LogWindowCore::Form_Unload()
{
    for (ToolWindow w : {ToolWindow::PhoneFrm, ToolWindow::CWFrm, ToolWindow::BlindFrm, ToolWindow::PacketSpotfrm,
                         ToolWindow::SpectrumMap, ToolWindow::RigControlfrm, ToolWindow::Form1}) {
        services().unload(w);
    }
    // Only the in-state window owns a county-change window to unload.
    if (inState())
        services().unload(ToolWindow::frmCountyChangeRover);
    services().unload(ToolWindow::frmWinKey);
    // Marked before the backup, so a later keepWithoutClose does not back the log up a second
    // time.
    m_backedUpAtEnd = true;
    session.log.BackupLog(session.clock);
}

void LogWindowCore::Form_Terminate()
{
    saveRunningOperTime();
    emit quitRequested();
}

void LogWindowCore::keepWithoutClose()
{
    saveRunningOperTime();
    // std::exchange sets the flag and returns its old value, so the backup runs only when neither
    // Form_Unload nor an earlier call has made it; the operating time is still saved on each call.
    if (!std::exchange(m_backedUpAtEnd, true))
        session.log.BackupLog(session.clock);
}

} // namespace pal

namespace pal {

// ------------------------------------------------- the router and the keyers

void LogWindowCore::showSpottedCall(const QString &call)
{
    // The focus move and the text change run inside one entry operation, so the focus takes effect
    // when op ends.
    EntryOperation op(m_entry);
    moveFocus(EntryField::txtCall);
    setText(EntryField::txtCall, call);
}

void LogWindowCore::moveOnFromCall()
{
    EntryOperation op(m_entry);
    moveFocus(nextTabStop(EntryField::txtCall));
}

KeyerTarget::Snapshot LogWindowCore::keyerSnapshot() const
{
    Snapshot s;
    s.call = text(EntryField::txtCall);
    s.reportSent = text(EntryField::txtRSTS);
    // Only the in-state window sends a county.
    if (inState())
        s.countySent = view.Label25.toUpper();
    return s;
}

void LogWindowCore::commitFromKeyer()
{
    // With no call typed, the keyer's commit does nothing.
    if (text(EntryField::txtCall).isEmpty())
        return;
    Mains();
}

void LogWindowCore::keyerEcho(const QString &text) { setDialogCaption(text); }

} // namespace pal
