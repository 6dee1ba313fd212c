#pragma once
// The logging window without its widgets: the state and procedures of the
// in-state and the out-of-state window. The windows lay out the controls,
// forward the operator's actions here and show what `view` holds whenever
// viewChanged() names the part that changed.

#include "contest/contest_desk.h"
#include "contest/spc_table.h"
#include "logwindow/commit_sequence.h"
#include "logwindow/entry_controller.h"
#include "logwindow/log_window_services.h"
#include "logwindow/oper_time.h"
#include "logwindow/operating_time.h"
#include "logwindow/partial_call_line.h"
#include "logwindow/previous_contact_check.h"
#include "logwindow/recent_contact_rows.h"
#include "logwindow/record_commands.h"
#include "logwindow/window_keys.h"
#include "logwindow/window_size_commands.h"
#include "logwindow/logging_window_ports.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pal {

class Session;

// Everything the window shows that the core decides.
struct LogWindowView {
    // station, band and mode captions and menu state
    QString Label2 = QStringLiteral("CALL");   // own call
    QString Label25;                           // exchange sent (out) / county sent (in)
    QString Label24 = QStringLiteral("160");   // band
    QString Label30 = QStringLiteral("CW");    // mode as stored
    int bandItem = -1;                         // checked item of the band menu, index into ContestDesk::bandTexts()
    int modeItem = 0;                          // 0 = CW, 1 = PH, 2 = DG
    int reportMaxLength = 3;
    bool listPreviousChecked = false;
    bool changeCountyEnabled = false;          // in-state
    bool roverColumn = false;                  // in-state "County Sent" column
    QString countyHeading = QStringLiteral("County"); // in-state lblStation(4)
    QString countyTooltip;

    // the message line
    QString lblDialog;
    bool dialogDupe = false;       // red background for a dupe, teal otherwise
    bool dialogKeyboardCw = false; // pale yellow while keyboard CW is on (a dupe still shows red)

    // the entry line, indexed by EntryField
    std::array<EntryText, EntryFieldCount> entry{};
    const EntryText &field(EntryField f) const { return entry[size_t(f)]; }
    // the partial-call line
    QString lblDupe;
    bool dupeLineTeal = false; // teal while it lists calls, button face otherwise
    // continent, bearing and distance captions beside the entry line
    QString Label19, Label22, Label23;
    bool countyHeadingEnabled = false; // in-state: lblStation(4), only while the party state is typed
    bool Label3Visible = false;        // in-state: "New", a DX country not yet worked on the band

    // score
    QString lblTotCon, lblsectogo, lblTotSec, lblTotScore;
    // rates, clocks, operating time
    QString lblAQSO20, lblAQSO60;
    QString lblutctime = QStringLiteral("UTC TIME");
    QString lblCurTime = QStringLiteral("Reg Time");
    QString Label16 = QStringLiteral("am");
    QString lblttrack = QStringLiteral("00:00:00");
    QString cmdLogOn;

    // lists
    QString workedHeading, remainingHeading;
    QStringList workedCounties, remainingCounties;
    QString dxHeading = QStringLiteral("DX");
    QStringList dxCountries;
    QString command1 = QStringLiteral("All Modes"); // in-state view button

    // state grid (in-state): worked rows 1..SpcCount, and the two colours
    std::vector<bool> gridWorked;
    quint32 workedColor = 0;
    quint32 remainingColor = 0;
    quint32 gridColor(int row) const;

    bool editButtonsVisible = false;

    // the recent-contacts list (or the earlier contacts of one call): one
    // row of cells per contact, the record number first
    std::vector<QStringList> contactRows;
    QString cmdList = QStringLiteral("Last 20");
    QString cmdDup = QStringLiteral("On");
};

class LogWindowCore : public QObject, public LoggingWindowPorts, private EntryHandlers, private CommitWindow,
                      private PreviousContactView {
    Q_OBJECT
public:
    enum Part : unsigned {
        Captions = 1u << 0,
        Dialog = 1u << 1,
        Score = 1u << 2,
        Rates = 1u << 3,
        Clocks = 1u << 4,
        Counties = 1u << 5,
        DxList = 1u << 6,
        Grid = 1u << 7,
        LogOn = 1u << 8,
        Buttons = 1u << 9,
        RecentContacts = 1u << 10,
        Entry = 1u << 11,          // texts and selections of the entry fields
        DupeLine = 1u << 12,       // lblDupe
        EntryCaptions = 1u << 13,  // Label19, Label22, Label23 and the county heading
        BandMap = 1u << 14,        // the band changed: the band map rescales
        PostContest = 1u << 15,    // the post-contest fields shown or hidden
        All = 0xFFFFu,
    };
    Q_DECLARE_FLAGS(Parts, Part)

    static const QString TimeOnCaption;  // &Log "Time On"
    static const QString TimeOffCaption; // &Log "Time Off"
    static const QString FileErrorText;  // the text shown when log.txt cannot be loaded

    // The window works at the program's contest desk, which the services
    // (never null) give.
    LogWindowCore(Session &session, LogWindowVariant variant, LogWindowServices *services);
    ~LogWindowCore() override;

    Session &session;
    const LogWindowVariant variant;
    bool inState() const { return variant == LogWindowVariant::InState; }
    LogWindowServices &services() { return *m_services; }
    CwKeyerPort &cwKeyer() { return m_services->cwKeyer(); }
    VoiceKeyerPort &voiceKeyer() { return m_services->voiceKeyer(); }

    LogWindowView view;

    ContestDesk &desk() { return *m_desk; }
    // points, multipliers, county and DX lists, and the dupe index
    const Scoreboard &scoreboard() const { return m_desk->scoreboard(); }

    // --- state the windows, the program and the tests read ---
    // In-state: 1 while a dupe is held, and when it was found.
    quint8 dupeFound() const { return m_commit.dupeFound(); }
    const QDateTime &dupeTime() const { return m_commit.dupeTime(); }
    // 1 when the last state or province check failed.
    quint8 sectionInvalid() const { return m_commit.sectionInvalid(); }
    // The rig frequency for the next contact (the desk's).
    const QString &pendingFreq() const { return m_desk->pendingFreq(); }
    void setPendingFreq(const QString &freq) { m_desk->setPendingFreq(freq); }
    quint8 partialDupesOn() const { return m_partialLine.on(); }
    bool postContestVisible() const { return m_entry.postContestVisible(); }
    // The record the contact editor opens.
    double editIndex() const { return m_records.editIndex(); }
    // A key forwarded to another entry field (see EntryController::Forward).
    quint8 pendingKeyField() const { return m_entry.forward.field; }
    void setPendingKey(int key, quint8 field) { m_entry.forward = {key, field}; }
    // Set by the window for a key pressed with Ctrl alone: its character
    // reaches no field.
    quint8 skipNextKeyPress() const { return m_entry.skipNextKey; }
    void setSkipNextKeyPress(bool skip) { m_entry.skipNextKey = skip ? 1 : 0; }
    quint8 loggedOn() const { return m_operTime.loggedOn(); }

    // --- the load, in the window's order ---
    // Captions, menu state and the start text from the station record.
    void beginLoad();
    // The county table, the start-up question, the operating time carried
    // over and the log with its recount.
    void loadLog();
    bool LoadCountyTable();
    void AskContinueLog();
    // Starts rig polling unless the rig type is "None".
    void finishLoad();

    // Whether the log and the county table are loaded, so the log may change.
    bool logReady() const;
    // When the log is not ready: says why on the message line, beeps and
    // returns true. Commands that change the log call it first.
    bool refuseUnlessReady() override;

    // --- points, multipliers and score ---
    // log.txt read again and counted anew by the desk; the window shows it.
    void ReloadAndRecount() { m_desk->recount(); }
    void ShowScore();

    // --- the recent-contacts list and its record commands ---
    void ListRecentContacts();
    // The list's cells of record i (1-based).
    QStringList contactRow(int i) const;
    void cmdList_Click();
    // A click in the list, or the list losing the focus: `record` is the
    // record number of the selected row, 0 when no row is selected.
    void ListView1_Click(int record);
    void ListView1_LostFocus(int record) { ListView1_Click(record); }
    // Sorts the rows once by the text of a column (0 = record number).
    void ListView1_ColumnClick(int column);
    // A mouse button released over the list (the selected row's record, 0
    // for none); the right one edits.
    void ListView1_MouseUp(Qt::MouseButton button, int record);
    // Opens the contact editor on the selected record, then rewrites and
    // reloads the log.
    void cmdEdit_Click();
    // What follows the editor, whether it changed, deleted or left the
    // contact: the record buttons hide, log.txt is written whole from the
    // log in memory (only from a log that loaded) and everything recounted.
    void afterContactEdit();
    // Asks, then deletes the selected record (also the editors' "Delete
    // Dupe", on the record being edited) and reloads the log.
    void cmdDelete_Click();

    // --- operating time, clocks, rates ---
    void cmdLogOn_Click();
    void Timer1_Timer() { UpdateRates(); }
    void Timer2_Timer();
    void UpdateRates();
    void ShowOperTime();

    // --- log start and shut-down ---
    void mnuNew_Click();
    void mnuExit_Click();
    // A close request: false while CW is being sent on a port line.
    bool Form_QueryUnload();
    // Unloads the other windows and backs up the log.
    void Form_Unload();
    // Saves a running operating time and ends the program.
    void Form_Terminate();
    // What the close keeps (a running operating time saved, the log backed
    // up), for a program made to end without it (its display lost): the
    // close's file work, which needs no window. Once; nothing after the
    // close has kept it.
    void keepWithoutClose();

    // --- band and mode ---
    // The band menu's items; `item` indexes ContestDesk::bandTexts().
    void mnuBandCh_Click(int item);
    void mnu160_Click();     // mode CW
    void mnuSSB_Click();     // mode PH
    void mnuDigital_Click(); // mode DG
    // Clicks on the band and mode captions step to the next band or mode.
    void Label24_Click();
    void Label30_Click();

    // --- keyboard commands ---
    // The window's own keys (see WindowKeys); KeyCode is 0 when consumed.
    using enum WindowKeys::KeyCodes;
    void Form_KeyDown(int &KeyCode, int Shift);

    // --- window size and post-contest entry ---
    // "&Form Size" and "&Taskbar" (see window_size_commands.h).
    void mnuFormSize_Click() { askFormSize(session); }
    bool mnuTaskbar_Click() { return toggleTaskbarOption(session); }
    // "&Post Contest Mode": shows or hides the date and time fields.
    void mnuPostContest_Click();
    void txtPostConDate_GotFocus();
    void txtPostConTime_GotFocus();

    // --- menu commands ---
    void mnuArchive_Click();
    void mnuRestore_Click();
    void mnuexportADIF_Click();
    void mnuDXSpotting_Click();
    void mnuListPrevious_Click();
    void mnuChangeCounty_Click();
    // In-state: the county-sent caption changed; the CW messages' county
    // follows it.
    void Label25_Change();

    // --- the entry line (what the window's controls report) ---
    // A character typed while `field` has the focus (None: another control
    // of the window): the window's key preview, the field's key handler, and
    // what is left of the key is typed into the field.
    void keyPress(EntryField field, int KeyAscii) { m_entry.keyPress(field, KeyAscii); }
    // The focus went to `field` (None: a control that is no entry field).
    void fieldFocused(EntryField field) { m_entry.fieldFocused(field); }
    // The operator changed a field's text or caret in the control itself
    // (paste, Delete, the mouse, arrow keys).
    void fieldEdited(EntryField field, const QString &text, int selStart, int selLength)
    {
        m_entry.fieldEdited(field, text, selStart, selLength);
    }
    void fieldCaretMoved(EntryField field, int selStart, int selLength)
    {
        m_entry.fieldCaretMoved(field, selStart, selLength);
    }
    EntryField focus() const { return m_entry.focus(); }
    int fieldMaxLength(EntryField field) const { return m_entry.maxLength(field); }
    const QString &text(EntryField f) const { return m_entry.text(f); }
    // Sets a field's text as code does (caret at the end; its change handler
    // runs when the text changes).
    void setText(EntryField f, const QString &text) { m_entry.setText(f, text); }
    void selectAll(EntryField f) { m_entry.selectAll(f); }
    // Moves the focus; inside a key, a commit or another handler the move
    // takes effect when that ends (the last request wins).
    void moveFocus(EntryField f) { m_entry.moveFocus(f); }
    // The next entry field after `f` in the entry order, as Tab moves.
    EntryField nextTabStop(EntryField f) const { return m_entry.nextTabStop(f); }

    // The window's key preview; the key left for the control, 0 when taken.
    int Form_KeyPress(int KeyAscii);
    void txtCall_GotFocus();
    void txtRSTR_GotFocus();
    void txtRSTS_GotFocus();
    void txtCall_LostFocus();
    void txtCall_Change();
    void txtRSTS_Change();
    void ClearEntry();
    void mnuClear_Click() { ClearEntry(); }
    void mnuRecall_Click();

    // --- the commit (see CommitSequence) ---
    void Mains() { m_commit.commit(); }
    void CheckRequiredFields() { m_commit.CheckRequiredFields(); }
    void CheckSection() { m_commit.CheckSection(); } // in-state
    void CheckCounty() { m_commit.CheckCounty(); }
    void DupCheck() { m_commit.DupCheck(); }
    // In-state: keeps DupeFound for three seconds after the dupe, then
    // clears it; never holds the window.
    void HoldDupeFlag() { m_commit.HoldDupeFlag(); }
    // Whether the hold is running, and the time it was last set to (ms).
    bool dupeHoldActive() const { return m_commit.dupeHoldActive(); }
    int dupeHoldInterval() const { return m_commit.dupeHoldInterval(); }
    // With voice navigation on, a refused duplicate's spoken "Dupe" is heard
    // whole: the rest of the dupe path runs when the prompt has ended, or
    // after this long at most (ms). The window goes on meanwhile and holds
    // the operator's keys until then.
    static constexpr int DupePromptLimitMs = CommitSequence::DupePromptLimitMs;
    bool waitingForDupePrompt() const { return m_commit.waitingForDupePrompt(); }
    // The province of a Canadian call ("VE3..." is "ON"), else an empty text.
    static QString canadianProvince(const QString &call) { return pal::canadianProvince(call); }

    // --- of the partial-call check, the previous-contact check, the county
    // and country fields and the prefix lookup ---
    void PartialDupCheck(int KeyAscii);
    void cmdDup_Click();
    void DupCheck2();
    void LookupPrefix();
    // Heading and distance from the own station to a target (degrees,
    // longitudes positive west) into the bearing and miles captions; both
    // are emptied when there is no heading (the same place, its antipode).
    void ShowDistanceBearing(double latitude, double longitude);
    void txtCntry_Change();
    void txtSec_GotFocus();
    void txtCntry_GotFocus();
    // In-state rover: logs the last contact again for each further county of the county line.
    void RelogRoverCounties() { m_commit.RelogRoverCounties(); }
    int roverRelogIndex() const { return m_desk->roverRelogIndex(); }

    // --- lists and grid (clicks fill the entry line) ---
    struct FieldFill {
        bool setSec = false;
        QString txtSec;
        bool setCntry = false;
        QString txtCntry;
        EntryField focus = EntryField::None;
    };
    enum class CountyListKind { Worked, Remaining, DxCountries };
    FieldFill countyListClicked(CountyListKind list, const QString &entry) const;
    FieldFill gridClicked(int row) const;
    void applyFieldFill(const FieldFill &f);
    // The possible-duplicates line for the mouse over grid label `row`.
    QString gridMouseOverText(int row) const;
    // In-state view button: "All Modes" / "Crnt Mode".
    void Command1_Click();
    bool currentModeView() const { return view.command1 == QLatin1String("Crnt Mode"); }

    // --- what the router and the keyers reach (the window in use) ---
    bool isInStateWindow() const override { return inState(); }
    QObject *windowObject() override { return this; }
    void showSpottedCall(const QString &call) override;
    void moveOnFromCall() override;
    Snapshot keyerSnapshot() const override;
    void commitFromKeyer() override;
    void keyerEcho(const QString &text) override;

    void setDialog(const QString &text, bool dupe = false) override;
    // Changes the message text and leaves its background as it is.
    void setDialogCaption(const QString &text);
    QDateTime utcNow() const override;

signals:
    void viewChanged(pal::LogWindowCore::Parts parts);
    void focusRequested(pal::EntryField field);
    void quitRequested();
    // The wait for the spoken "Dupe" is over (the window types the keys it held).
    void dupePromptWaitEnded();

private:
    void changed(Parts parts) { emit viewChanged(parts); }
    EntryText &edit(EntryField f) { return m_entry.edit(f); }
    // The field handlers the entry controller runs.
    int previewKey(int key) override { return Form_KeyPress(key); }
    bool completeName(EntryField field, EntryText &text, int key) override;
    void commit() override { Mains(); }
    // What the commit asks of the window.
    void logOnIfOff() override;
    void showStateChecked() override;
    void promptWaitEnded() override { emit dupePromptWaitEnded(); }
    void callKeyBefore(int callLength, bool enter) override;
    void callKeyAfter(int key, bool committed) override;
    void fieldChanged(EntryField f) override;
    void focusLeft(EntryField f) override;
    void focusGot(EntryField f) override;
    void showEntry() override { changed(Entry); }
    void showFocus(EntryField f) override { emit focusRequested(f); }
    void emptyEntryFields();
    void clearEntryCaptions();
    void clearDupeLine() override;
    // What the previous-contact check asks of the window.
    void startListing() override;
    void listContact(int record) override;
    void warnPrevious(const ContactRecord &r, int record) override;
    RecentContactRows::Columns listColumns() const;
    bool showsPreviousContacts() const { return view.listPreviousChecked; }
    void resetEntryLine() override;
    // A field's navigation prompt (held while "Dupe" is spoken).
    void speak(const QString &prompt) { m_commit.speak(prompt); }
    // The rates as they stand at `utc`.
    void showRates(const QDateTime &utc) override;
    // What the desk signals: the log read, counted anew, a contact counted,
    // the band, mode or county sent changed.
    void showLogLoaded(const LogStore::Result &loaded);
    void showRecount();
    void showContactAdded(int record, const ScoreChange &change);
    void showBand();
    void showModeChange();
    void showCountySent();
    void showCountyLists();
    void showMode(const QString &mode);
    void AfterBandChange();
    // In-state: with a call typed, the country field is evaluated again for
    // the band and mode now in use.
    void recheckCountryField();
    void selectMode(const QString &mode);
    void showKeyboardCw();
    void showDxList();
    void rebuildGrid();
    void saveRunningOperTime();

    LogWindowServices *m_services;
    ContestDesk *m_desk;

    // the entry line's focus, key forwarding and chains; the post-contest
    // fields shown (the commit then takes the contact's date and time from
    // them)
    EntryController m_entry;
    // the commit on Enter, its checks and the dupe's refusal
    CommitSequence m_commit;
    PreviousContactCheck m_previousCheck;
    RecordCommands m_records;
    WindowKeys m_keys;
    PartialCallLine m_partialLine;

    OperatingTime m_operTime;

    // recent-contacts list: 1 = all, 0 = the last 20
    quint8 ListAll = 0;
    bool m_logFailed = false;
    bool m_backedUpAtEnd = false; // the close (or an end without it) has backed the log up
    QString m_notReadyText;
    int m_selectedRecord = 0;
    RecentContactRows m_recent;
    RateCounter m_rates;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(LogWindowCore::Parts)

} // namespace pal
