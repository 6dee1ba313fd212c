#pragma once
// What the two logging windows share: the controls and menus they both carry
// under the same names, their styles, the screen scaling and form-size layout,
// the timers and the wiring to the core. Outfrm and Infrm place the controls
// and add their own.

#include "logwindow/log_window_core.h"
#include "spots/ui/spot_area_view.h"

#include <QLabel>
#include <QMainWindow>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace pal {

class Session;

// A label that reports clicks and the mouse moving over it (the state grid).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
};

class LogWindowBase : public QMainWindow {
    Q_OBJECT
public:
    static const QString WindowTitle;

    LogWindowBase(Session &session, LogWindowVariant variant, LogWindowServices *services);
    ~LogWindowBase() override;

    LogWindowCore core;

    // The window's load: lays itself out, asks about the log, loads it and
    // shows the counts. Runs once, before the window is shown.
    void Form_Load();

    // Closes the window as the operator's close does (the tool windows
    // unloaded, the log backed up, a running operating time saved, the
    // program's end), but CW being sent does not refuse it: the CW buffer is
    // emptied all the same, and the close goes on. For a program told to end
    // (a stop signal).
    void closeOnStop();

    // The window's own keys (Ctrl shortcuts, function keys, arrows, F12):
    // true when the key was a command and is consumed.
    bool keyboardCommand(QKeyEvent *e);

    // The band map for the current band: its scale, and the spot labels on
    // it. Drawn by the spot area; nothing to draw without it.
    void setBandMap(BandMapPort *port) { m_bandMap = port; }
    // The spot controls, for the spot area that lays them out and draws the
    // band map.
    SpotAreaControls spotAreaControls();
    virtual void SetBandMapScale()
    {
        if (m_bandMap)
            m_bandMap->SetBandMapScale();
    }
    virtual void DisplayBandMapLabels()
    {
        if (m_bandMap)
            m_bandMap->DisplayBandMapLabels();
    }
    // Redraws the band-map labels when the band map is shown.
    void RefreshBandMap();

    // Layout procedures of the load.
    void ScaleLogWindow();
    void FitListHeights();
    void ApplyFormSize();
    void FitToScreen();
    // "&Taskbar": at 100 % the window is laid out over the new area at once.
    void mnuTaskbar_Click();

    // --- controls both windows carry ---
    QLabel *lblRecentContacts = nullptr;
    QPushButton *cmdList = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdDelete = nullptr;
    std::array<QLabel *, 9> lblStation{}; // elements 0 to 8 (6 unused; 1 in-state only)
    QLineEdit *txtCall = nullptr;
    QLineEdit *txtRSTR = nullptr;
    QLineEdit *txtCntry = nullptr;
    QLineEdit *txtSec = nullptr;
    QLineEdit *txtRSTS = nullptr;
    QLabel *lblDialog = nullptr;
    QLabel *lblPossDup = nullptr;
    QPushButton *cmdDup = nullptr;
    QLabel *lblDupe = nullptr;
    QLabel *lblPostConTime = nullptr;
    QLineEdit *txtPostConTime = nullptr;
    QLabel *lblPostConDate = nullptr;
    QLineEdit *txtPostConDate = nullptr;
    QLabel *lblScorStats = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lblTotCon = nullptr;
    QLabel *lblsectogo = nullptr;
    QLabel *lblTotSec = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *lblTotScore = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *lblAQSO20 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *lblAQSO60 = nullptr;
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QFrame *Line3 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label18 = nullptr;
    QLabel *Label23 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label22 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *lblttrack = nullptr;
    QPushButton *cmdLogOn = nullptr;
    QLabel *Label21 = nullptr;
    ClickLabel *Label24 = nullptr;
    QLabel *lblBandSwitch = nullptr;
    ClickLabel *Label30 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label25 = nullptr;
    QLabel *lblCurTime = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *lblutctime = nullptr;
    QLabel *Label11 = nullptr;
    // spot area, hidden until the spot layout shows it
    QTreeWidget *txtDX = nullptr;
    QLabel *lblDX = nullptr;
    QFrame *LineDX = nullptr;
    std::array<QLabel *, 5> lblFreqSpot{};
    std::array<QLabel *, 50> lblDXSpot{};
    QTimer *Timer1 = nullptr; // rates, every minute
    QTimer *Timer2 = nullptr; // clocks, every second

    // --- menus ---
    QMenu *mnuFile = nullptr;
    QAction *mnuNew = nullptr, *mnuLine1 = nullptr, *mnuArchive = nullptr, *mnuLine21 = nullptr,
            *mnuRestore = nullptr, *mnuLine53 = nullptr, *mnuOpen = nullptr, *mnuWriteSumm = nullptr,
            *mnuLine2 = nullptr, *mnuBrimwellImport = nullptr, *mnuexportADIF = nullptr, *mnuLine22 = nullptr,
            *mnuCopyListtoClipboard = nullptr, *mnuLine3 = nullptr, *mnuExit = nullptr;
    QMenu *mnuOptions = nullptr;
    QMenu *mnuAppearance = nullptr;
    QAction *mnuFormSize = nullptr, *mnuColors = nullptr, *mnuTaskbar = nullptr, *mnuLine5 = nullptr;
    QMenu *mnutrans = nullptr;
    QAction *mnuCW = nullptr, *mnuVoice = nullptr, *mnuLine6 = nullptr, *mnuRigInterface = nullptr,
            *mnuLine8 = nullptr;
    QMenu *mnuDX = nullptr;
    QAction *mnuDXSpotting = nullptr, *mnuSpectrumMap = nullptr, *mnuLine7 = nullptr, *mnuBlind = nullptr,
            *mnuLine11 = nullptr, *mnuListPrevious = nullptr, *mnuLine29 = nullptr, *mnuPostContest = nullptr;
    QMenu *mnuSetup = nullptr; // out-of-state only, hidden
    QMenu *mnuBandChange = nullptr;
    std::array<QAction *, 8> bandItems{}; // mnuBand160Ch ... mnuBand2Ch
    QAction *mnuLine14 = nullptr, *mnuPrivileges = nullptr;
    QMenu *mnuBand = nullptr; // "&Mode"
    QAction *mnu160 = nullptr, *mnuSSB = nullptr, *mnuDigital = nullptr;
    QAction *mnuClear = nullptr, *mnuChangeCounty = nullptr, *mnuMap = nullptr, *mnuGraph = nullptr,
            *mnuRecall = nullptr, *mnuCountyList = nullptr, *mnuHelp = nullptr;

    // Twips per pixel of the window's screen (for tests and layout).
    double screenWidthTwips() const;
    double screenHeightTwips() const;

    // The entry field of a control, and the control of an entry field.
    QLineEdit *entryEdit(EntryField f) const;
    EntryField fieldOf(const QObject *control) const;
    // The character code a key event types (Enter 13, Backspace 8, Esc 27,
    // Ctrl+letter its control code); 0 for a key that types nothing.
    static int keyAsciiOf(const QKeyEvent *e);

protected:
    // The window sees every key of its controls first, and the entry fields'
    // focus changes.
    bool eventFilter(QObject *watched, QEvent *e) override;
    // The partial-call line's font: `points` on a screen 9600 twips wide at
    // full form size, in proportion otherwise.
    void setDupeLineFont(double points);

    // Places the controls at their design positions (client twips).
    virtual void placeControls() = 0;
    // The lists of the counties worked and still to go.
    virtual std::vector<QListWidget *> countyLists() const;
    // Contact-list columns: heading and design width in twips.
    virtual std::vector<std::pair<QString, int>> contactColumns() const = 0;
    // Refreshes what the variant shows of its own.
    virtual void showVariantView(LogWindowCore::Parts parts);

    void place(QWidget *w, double left, double top, double width, double height);
    // A line from (x1, y1) to (x2, y2), drawn horizontal or vertical.
    QFrame *makeLine(const char *name, double x1, double y1, double x2, double y2);

    enum class Style { Heading, Value, Caption, Message };
    QLabel *makeLabel(const char *name, Style style, const QString &text = QString());
    ClickLabel *makeClickLabel(const char *name);
    QLineEdit *makeEntry(const char *name, int maxLength);
    QPushButton *makeButton(const char *name, const QString &text, bool big = false);
    QListWidget *makeList(const char *name);
    static void setFontSize(QWidget *w, const QString &family, double pt, bool bold);
    static QString colorText(quint32 platformColor);
    void applyFieldFill(const LogWindowCore::FieldFill &f);
    void focusField(EntryField field);

    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

    QWidget *m_client = nullptr;
    std::vector<QWidget *> m_controls; // design controls in creation order

private:
    void installKeyPreview();
    bool previewKey(QObject *watched, QKeyEvent *e);
    // Keys typed while a dupe is being spoken, in order; they are typed into
    // the field that has the focus once the entry line is back.
    std::vector<std::unique_ptr<QKeyEvent>> m_heldKeys;
    void typeHeldKeys();
    void connectEntry();
    void showEntry();
    void showContactRows();
    // The record number of the contact list's selected row, 0 for none.
    int selectedContact() const;
    bool m_syncing = false; // the window is showing the core's entry line
    bool m_closeGoesOn = false; // the close is not refused (closeOnStop)
    BandMapPort *m_bandMap = nullptr;
    // The entry field that had the focus last, for the return from a dialog.
    EntryField m_lastEntryField = EntryField::txtCall;
    void restoreEntryFocus();
    void watchDialogs();
    void buildCommonControls();
    void buildMenus();
    void connectMenus();
    void styleLabel(QLabel *l, Style style);
    void makeColumns();
    void showView(LogWindowCore::Parts parts);
    void scaleControls(double rx, double ry, double fontFactor, bool fonts);
    void scaleColumns(QTreeWidget *list, double factor);
    void fitColumnsToText(QTreeWidget *list);
    // After a layout: controls kept inside the window, captions that do not
    // fit in our fonts made smaller, contact columns widened to their texts.
    void fitTexts();
    int textRoom(const QLabel *label) const;
    void fitEntryToSample(QLineEdit *e, const QString &sample);
    void fitCountyLists();
    void fitDialogText();
    // What the frame adds to the window's size (nothing before it is shown).
    QSize frameMargins() const;
    // The screen or its work area, which the window covers at full size.
    QRect fullSizeArea() const;
    // Lays the window and its controls out over that area, frame included.
    void coverArea();
    // Once shown, at full size: the layout again if the frame, unknown
    // before, now reaches past the area.
    void fitFrameToArea();
    bool m_frameFitted = false;
};

} // namespace pal
