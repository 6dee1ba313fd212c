/*
 * Builds and runs the contest logging window that both station variants share. Controls are
 * created on one client widget, placed in twips and registered in m_controls, which the scaling
 * and text-fitting passes then walk. Menu items, buttons and key presses are forwarded to the
 * LogWindowCore member. The core answers through signals: showView copies the changed parts of
 * core.view back into the widgets, with m_syncing set so the widgets' own change signals do not
 * echo back to the core. The constructor builds the controls and menus, and Form_Load must then
 * run to scale the window to the screen, size the columns, load the log and start the timers.
 */
#include "logwindow/ui/log_window_base.h"

#include "platform/ui/program_fonts.h"
#include "shell/session.h"
#include "shell/ui/contact_list_clipboard.h"
#include "shell/ui/font_fitting.h"
#include "shell/ui/form_scaling.h"
#include "shell/ui/help_page.h"
#include "shell/ui/multiplier_colors.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace pal {

// One title shared by both variants and set in the constructor.
const QString LogWindowBase::WindowTitle = QStringLiteral("Varnholt's Pallistor Contest Log 2.0");

namespace {
// Dynamic property that marks the frames made by makeLine, so scaleControls can keep them one
// pixel thick whatever the scale.
const char *LineProperty = "pal_line";
// Cap applied in scaleControls: the menus grow by at most half again, even when the controls'
// fonts grow more.
constexpr double MaxMenuFontFactor = 1.5;

// A widget may have no screen yet, for example before it is first shown, so the primary screen
// stands in for it.
QScreen *screenFor(const QWidget *w)
{
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
}
} // namespace

// The base handling runs first, then clicked is emitted on the press itself, not on the release,
// for any mouse button.
void ClickLabel::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    emit clicked();
}

// Mouse tracking is turned on in makeClickLabel, so this runs on every move over the label, not
// only while a button is held.
void ClickLabel::mouseMoveEvent(QMouseEvent *e)
{
    QLabel::mouseMoveEvent(e);
    emit hovered();
}

// Entering the label also emits hovered, so a hover handler fires as soon as the pointer arrives,
// before it moves.
void ClickLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    emit hovered();
}

// The order of steps matters: connectMenus connects Label24 and Label30, so the common controls
// must exist first, and every later connect uses widgets built here.
LogWindowBase::LogWindowBase(Session &session, LogWindowVariant variant, LogWindowServices *services)
    : core(session, variant, services)
{
    // The object name depends on the variant, so the two windows can be told apart by name.
    setObjectName(variant == LogWindowVariant::InState ? QStringLiteral("Infrm") : QStringLiteral("Outfrm"));
    setWindowTitle(WindowTitle);
    // The window's font is the base that ScaleLogWindow and ApplyFormSize later multiply.
    setFont(fonts::font(fonts::Sans, 8.25));
    // All controls are children of this client widget. Mouse tracking and the event filter let
    // eventFilter empty the possible-duplicates line when the pointer moves over bare window area.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);
    buildCommonControls();
    buildMenus();
    connectMenus();
    // Building the menus may change the bar's font, so it is set back to the application font.
    // scaleControls later scales the menus from this size.
    menuBar()->setFont(QApplication::font());
    // The client area of the design is 9480 by 6510 twips, below the menu bar.
    resize(twipsToPixels(9480, this), twipsToPixels(6510, this) + menuBar()->sizeHint().height());

    // Timer1 ticks every minute and Timer2 every second. Neither is started here: Form_Load starts
    // them after the log is loaded, and closeEvent stops them.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { core.Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { core.Timer2_Timer(); });

    // These core signals are how the core drives the window. viewChanged carries a bitmask of the
    // view parts to redraw.
    connect(&core, &LogWindowCore::viewChanged, this, &LogWindowBase::showView);
    connect(&core, &LogWindowCore::focusRequested, this, &LogWindowBase::focusField);
    connect(&core, &LogWindowCore::dupePromptWaitEnded, this, &LogWindowBase::typeHeldKeys);
    // The program ends as it stands. quit() would first close the windows,
    // and this window's close backs up the log (which "&Exit" must not do)
    // and is refused while CW is being sent.
    connect(&core, &LogWindowCore::quitRequested, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // Each button only forwards its click. The core holds the logic and answers through
    // viewChanged.
    connect(cmdLogOn, &QPushButton::clicked, this, [this] { core.cmdLogOn_Click(); });
    connect(cmdList, &QPushButton::clicked, this, [this] { core.cmdList_Click(); });
    connect(cmdDup, &QPushButton::clicked, this, [this] { core.cmdDup_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { core.cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { core.cmdDelete_Click(); });
    // The clicked row is passed on as the contact number held in its first column (see
    // selectedContact).
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { core.ListView1_Click(selectedContact()); });
    // Sections are made clickable so that the header emits sectionClicked, which passes the column
    // index to the core.
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { core.ListView1_ColumnClick(column); });
    // Mouse releases over the rows arrive at the viewport, not at the tree itself, so the filter
    // watches the viewport to report ListView1_MouseUp.
    ListView1->viewport()->installEventFilter(this);
    connectEntry();
    // At this point the key preview covers only the widgets made so far. Form_Load installs it
    // again once the window is complete.
    installKeyPreview();
    watchDialogs();
}

LogWindowBase::~LogWindowBase() = default;

// Screen size in twips, used by ScaleLogWindow for its ratios and by setDupeLineFont to size the
// dupe line.
double LogWindowBase::screenWidthTwips() const
{
    return pixelsToTwips(screenFor(this)->geometry().width(), this);
}

double LogWindowBase::screenHeightTwips() const
{
    return pixelsToTwips(screenFor(this)->geometry().height(), this);
}

// ---------------------------------------------------------------- controls

void LogWindowBase::setFontSize(QWidget *w, const QString &family, double pt, bool bold)
{
    // Fonts come from the program's font table, so every control takes its family and size from
    // one place.
    w->setFont(fonts::font(family, pt, bold));
}

// The colour packs red in the low byte, green in the next and blue in the third. For example,
// 0x0080FF gives "rgb(255,128,0)".
QString LogWindowBase::colorText(quint32 c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

// The left, top, width and height are design coordinates in twips, and placeTwips converts them
// for this window.
void LogWindowBase::place(QWidget *w, double left, double top, double width, double height)
{
    placeTwips(w, left, top, width, height);
}

QFrame *LogWindowBase::makeLine(const char *name, double x1, double y1, double x2, double y2)
{
    auto *line = new QFrame(m_client);
    line->setObjectName(QString::fromLatin1(name));
    line->setProperty(LineProperty, true);
    // The longer span decides the direction. Equal spans, including a line of no length, give a
    // vertical line.
    const bool horizontal = qAbs(y2 - y1) < qAbs(x2 - x1);
    line->setFrameShape(horizontal ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: black;"));
    // One pixel expressed in twips, so that after conversion the line is exactly one pixel thick.
    const double thin = twipsPerPixel(this);
    if (horizontal)
        place(line, qMin(x1, x2), y1, qAbs(x2 - x1), thin);
    else
        place(line, x1, qMin(y1, y2), thin, qAbs(y2 - y1));
    // Every control made by these helpers joins m_controls, the list that the scaling and fitting
    // passes walk. Controls built by hand (ListView1, txtDX) are pushed by hand.
    m_controls.push_back(line);
    return line;
}

QLabel *LogWindowBase::makeLabel(const char *name, Style style, const QString &text)
{
    auto *l = new QLabel(text, m_client);
    l->setObjectName(QString::fromLatin1(name));
    styleLabel(l, style);
    m_controls.push_back(l);
    return l;
}

// Heading and value labels share the navy box and differ only in alignment and font size. Message
// labels wrap their text. Captions draw no box.
void LogWindowBase::styleLabel(QLabel *l, Style style)
{
    switch (style) {
    case Style::Heading:
        l->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128); color: white; border: 1px solid black;"));
        l->setAlignment(Qt::AlignCenter);
        setFontSize(l, fonts::Sans, 9.75, true);
        break;
    case Style::Value:
        l->setStyleSheet(QStringLiteral("background-color: rgb(0,0,128); color: white; border: 1px solid black;"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFontSize(l, fonts::Sans, 8.25, true);
        break;
    case Style::Caption:
        l->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setFontSize(l, fonts::Sans, 8.25, false);
        break;
    case Style::Message:
        l->setStyleSheet(QStringLiteral("background-color: rgb(0,192,192); color: black; border: 1px solid black;"));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        setFontSize(l, fonts::Sans, 12, true);
        break;
    }
}

// Mouse tracking lets mouseMoveEvent fire with no button held, which is what makes hovered fire on
// plain movement.
ClickLabel *LogWindowBase::makeClickLabel(const char *name)
{
    auto *l = new ClickLabel(m_client);
    l->setObjectName(QString::fromLatin1(name));
    l->setMouseTracking(true);
    m_controls.push_back(l);
    return l;
}

// maxLength is only the starting limit. showEntry resets it from core.fieldMaxLength each time the
// view is shown.
QLineEdit *LogWindowBase::makeEntry(const char *name, int maxLength)
{
    auto *e = new QLineEdit(m_client);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    setFontSize(e, fonts::Sans, 8.25, false);
    m_controls.push_back(e);
    return e;
}

// Big buttons get the teal background and the serif font, and the others the sans font.
QPushButton *LogWindowBase::makeButton(const char *name, const QString &text, bool big)
{
    auto *b = new QPushButton(text, m_client);
    b->setObjectName(QString::fromLatin1(name));
    if (big) {
        b->setStyleSheet(QStringLiteral("background-color: rgb(0,192,192);"));
        setFontSize(b, fonts::Serif, 8.25, false);
    } else {
        setFontSize(b, fonts::Sans, 8.25, false);
    }
    m_controls.push_back(b);
    return b;
}

// The list's base colour is set to the button colour, so the list does not show a white
// background.
QListWidget *LogWindowBase::makeList(const char *name)
{
    auto *l = new QListWidget(m_client);
    l->setObjectName(QString::fromLatin1(name));
    QPalette p = l->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    l->setPalette(p);
    m_controls.push_back(l);
    return l;
}

void LogWindowBase::buildCommonControls()
{
    lblRecentContacts = makeLabel("lblRecentContacts", Style::Heading, QStringLiteral("Recent Contacts"));
    cmdList = makeButton("cmdList", QStringLiteral("Last 20"));
    cmdList->setToolTip(QStringLiteral("List all or last 20 contacts (Listing all will slow the program)"));
    ListView1 = new QTreeWidget(m_client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setToolTip(QStringLiteral("Click record to edit or delete."));
    setFontSize(ListView1, fonts::Serif, 8.25, false);
    m_controls.push_back(ListView1);
    ListView1->viewport()->installEventFilter(this);
    cmdEdit = makeButton("cmdEdit", QStringLiteral("Edit Contact"), true);
    cmdDelete = makeButton("cmdDelete", QStringLiteral("Delete Contact"), true);
    // The edit and delete buttons appear only when the view's editButtonsVisible is set (see
    // showView's Buttons part).
    cmdEdit->hide();
    cmdDelete->hide();

    lblStation[2] = makeLabel("lblStation_2", Style::Heading, QStringLiteral("Call"));
    lblStation[2]->setToolTip(QStringLiteral("If mobile, enter CALL/M ex: Varnholt/M"));
    txtCall = makeEntry("txtCall", 12);
    // The call field repeats its heading's tip about entering a mobile call.
    txtCall->setToolTip(lblStation[2]->toolTip());
    lblStation[3] = makeLabel("lblStation_3", Style::Heading, QStringLiteral("RS(T) Rc"));
    txtRSTR = makeEntry("txtRSTR", 3);
    lblStation[4] = makeLabel("lblStation_4", Style::Heading, QStringLiteral("County"));
    txtSec = makeEntry("txtSec", 20);
    lblStation[0] = makeLabel("lblStation_0", Style::Heading, QStringLiteral("RS(T) Sn"));
    txtRSTS = makeEntry("txtRSTS", 3);
    txtCntry = makeEntry("txtCntry", 30);

    lblDialog = makeLabel("lblDialog", Style::Message);
    lblPossDup = makeLabel("lblPossDup", Style::Heading, QStringLiteral("Possible Duplicates"));
    cmdDup = makeButton("cmdDup", QStringLiteral("On"));
    cmdDup->setToolTip(QStringLiteral("Displaying partial dupes slows the program on older pc's."));
    lblDupe = makeLabel("lblDupe", Style::Caption);
    lblDupe->setStyleSheet(QStringLiteral("border: 1px solid black;"));
    lblDupe->setWordWrap(true);
    setFontSize(lblDupe, fonts::Sans, 9, true);
    lblPostConTime = makeLabel("lblPostConTime", Style::Heading, QStringLiteral("Time"));
    txtPostConTime = makeEntry("txtPostConTime", 5);
    lblPostConDate = makeLabel("lblPostConDate", Style::Heading, QStringLiteral("Date"));
    txtPostConDate = makeEntry("txtPostConDate", 10);
    // The post-contest time and date stay hidden until the PostContest part of the view turns them
    // on.
    for (QWidget *w : {static_cast<QWidget *>(lblPostConTime), static_cast<QWidget *>(txtPostConTime),
                       static_cast<QWidget *>(lblPostConDate), static_cast<QWidget *>(txtPostConDate)})
        w->hide();

    lblScorStats = makeLabel("lblScorStats", Style::Heading, QStringLiteral("Score Statistics"));
    Label5 = makeLabel("Label5", Style::Caption);
    lblTotCon = makeLabel("lblTotCon", Style::Value);
    lblsectogo = makeLabel("lblsectogo", Style::Value);
    lblTotSec = makeLabel("lblTotSec", Style::Value);
    Label7 = makeLabel("Label7", Style::Caption);
    lblTotScore = makeLabel("lblTotScore", Style::Value);
    Label8 = makeLabel("Label8", Style::Caption, QStringLiteral("QSOs / Hr (last 20 min)"));
    lblAQSO20 = makeLabel("lblAQSO20", Style::Value);
    Label9 = makeLabel("Label9", Style::Caption, QStringLiteral("QSOs / Hr (last 60 min)"));
    lblAQSO60 = makeLabel("lblAQSO60", Style::Value);

    List1 = makeList("List1");
    List2 = makeList("List2");

    // The small red "New" marker is shown and raised over a field heading by the EntryCaptions
    // part of the view.
    Label3 = makeLabel("Label3", Style::Heading, QStringLiteral("New"));
    Label3->setStyleSheet(QStringLiteral("background-color: rgb(192,0,0); color: white; border: 1px solid black;"));
    setFontSize(Label3, fonts::Sans, 6.75, true);
    Label18 = makeLabel("Label18", Style::Caption, QStringLiteral("Miles"));
    Label23 = makeLabel("Label23", Style::Heading);
    setFontSize(Label23, fonts::Sans, 8.25, false);
    Label17 = makeLabel("Label17", Style::Caption, QStringLiteral("Bearing"));
    Label22 = makeLabel("Label22", Style::Heading);
    setFontSize(Label22, fonts::Sans, 8.25, false);
    Label20 = makeLabel("Label20", Style::Caption);
    Label19 = makeLabel("Label19", Style::Heading);
    setFontSize(Label19, fonts::Sans, 8.25, false);
    Label12 = makeLabel("Label12", Style::Caption);
    // The duration clock. Its text is replaced by the Clocks part of the view.
    lblttrack = makeLabel("lblttrack", Style::Heading, QStringLiteral("00:00:00"));
    setFontSize(lblttrack, fonts::Sans, 9.75, false);
    cmdLogOn = makeButton("cmdLogOn", LogWindowCore::TimeOnCaption);
    cmdLogOn->setToolTip(QStringLiteral("Records On/Off times and controls duration clock."));
    Label21 = makeLabel("Label21", Style::Caption, QStringLiteral("Band"));
    Label21->setAlignment(Qt::AlignCenter);
    // The band and mode captions are ClickLabels, so a click on them reaches core.Label24_Click
    // and core.Label30_Click (see connectMenus).
    Label24 = makeClickLabel("Label24");
    styleLabel(Label24, Style::Heading);
    Label24->setText(QStringLiteral("160"));
    Label24->setToolTip(QStringLiteral("Click to change modes."));
    lblBandSwitch = makeLabel("lblBandSwitch", Style::Caption, QStringLiteral("Mode"));
    lblBandSwitch->setAlignment(Qt::AlignCenter);
    Label30 = makeClickLabel("Label30");
    styleLabel(Label30, Style::Heading);
    Label30->setText(QStringLiteral("CW"));
    Label30->setToolTip(QStringLiteral("Click to change modes."));
    Label2 = makeLabel("Label2", Style::Heading, QStringLiteral("CALL"));
    Label1 = makeLabel("Label1", Style::Heading, QStringLiteral("RS(T)"));
    Label25 = makeLabel("Label25", Style::Heading);
    lblCurTime = makeLabel("lblCurTime", Style::Caption, QStringLiteral("Reg Time"));
    lblCurTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label16 = makeLabel("Label16", Style::Caption, QStringLiteral("am"));
    lblutctime = makeLabel("lblutctime", Style::Caption, QStringLiteral("UTC TIME"));
    lblutctime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label11 = makeLabel("Label11", Style::Caption, QStringLiteral("UTC"));

    // The spot area: shown by the spot layout when spotting is on.
    txtDX = new QTreeWidget(m_client);
    txtDX->setObjectName(QStringLiteral("txtDX"));
    txtDX->setRootIsDecorated(false);
    m_controls.push_back(txtDX);
    txtDX->hide();
    lblDX = makeLabel("lblDX", Style::Heading);
    lblDX->hide();
    // The band-map line is white, so it shows against the map's background and not as one of the
    // black layout lines.
    LineDX = makeLine("LineDX", 2880, 1440, 4920, 1440);
    LineDX->setStyleSheet(QStringLiteral("color: white;"));
    LineDX->hide();
    // makeLabel names each label "lblFreqSpot", and the name is then replaced with an index
    // suffix, for example "lblFreqSpot_0".
    for (size_t i = 0; i < lblFreqSpot.size(); ++i) {
        lblFreqSpot[i] = makeLabel("lblFreqSpot", Style::Caption);
        lblFreqSpot[i]->setObjectName(QStringLiteral("lblFreqSpot_%1").arg(i));
        lblFreqSpot[i]->hide();
    }
    for (size_t i = 0; i < lblDXSpot.size(); ++i) {
        lblDXSpot[i] = makeLabel("lblDXSpot", Style::Caption, QStringLiteral("DXLBL"));
        lblDXSpot[i]->setObjectName(QStringLiteral("lblDXSpot_%1").arg(i));
        lblDXSpot[i]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        setFontSize(lblDXSpot[i], fonts::Serif, 8.25, false);
        lblDXSpot[i]->hide();
    }

    // Entry order: call, report received, state/province/country, county,
    // report sent, post-contest time and date.
    QWidget::setTabOrder(txtCall, txtRSTR);
    QWidget::setTabOrder(txtRSTR, txtCntry);
    QWidget::setTabOrder(txtCntry, txtSec);
    QWidget::setTabOrder(txtSec, txtRSTS);
    QWidget::setTabOrder(txtRSTS, txtPostConTime);
    QWidget::setTabOrder(txtPostConTime, txtPostConDate);

    // A click in the worked-county list asks the core which fields to fill. The answer goes back
    // to the core through applyFieldFill.
    connect(List2, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        applyFieldFill(core.countyListClicked(LogWindowCore::CountyListKind::Worked, item->text()));
    });
}

// Builds the menus and gives each item its object name. The variants differ in several ways:
// Colors shows and Change County exists only in-state, the hidden Setup menu exists only
// out-of-state, and the digital mode caption and one separator's name also differ.
void LogWindowBase::buildMenus()
{
    const bool in = core.inState();
    QMenuBar *bar = menuBar();
    auto item = [this](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto line = [](QMenu *menu, const char *name) {
        QAction *a = menu->addSeparator();
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // With no parent menu the new menu goes on the bar. Its own action is named with an "_item"
    // suffix so it can be found apart from the menu.
    auto menu = [](QMenu *parent, QMenuBar *top, const char *name, const QString &text) {
        QMenu *m = parent ? parent->addMenu(text) : top->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("_item"));
        return m;
    };

    mnuFile = menu(nullptr, bar, "mnuFile", QStringLiteral("&File"));
    mnuNew = item(mnuFile, "mnuNew", QStringLiteral("&New"));
    mnuLine1 = line(mnuFile, "mnuLine1");
    mnuArchive = item(mnuFile, "mnuArchive", QStringLiteral("Archive Current &Log"));
    mnuLine21 = line(mnuFile, "mnuLine21");
    mnuRestore = item(mnuFile, "mnuRestore", QStringLiteral("&Restore from Archive or Backup"));
    mnuLine53 = line(mnuFile, "mnuLine53");
    mnuOpen = item(mnuFile, "mnuOpen", QStringLiteral("&Open"));
    // The Open item exists but is never shown.
    mnuOpen->setVisible(false);
    mnuWriteSumm = item(mnuFile, "mnuWriteSumm", QStringLiteral("&Write Submission File"));
    mnuLine2 = line(mnuFile, "mnuLine2");
    mnuBrimwellImport = item(mnuFile, "mnuBrimwellImport", QStringLiteral("E&xport for Brimwell Import"));
    mnuBrimwellImport->setVisible(false);
    mnuexportADIF = item(mnuFile, "mnuexportADIF", QStringLiteral("Export &ADIF File"));
    mnuLine22 = line(mnuFile, "mnuLine22");
    mnuCopyListtoClipboard = item(mnuFile, "mnuCopyListtoClipboard", QStringLiteral("&Copy Listed Items to Clipboard"));
    mnuLine3 = line(mnuFile, "mnuLine3");
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("&Exit"));

    mnuOptions = menu(nullptr, bar, "mnuOptions", QStringLiteral("&Options"));
    mnuAppearance = menu(mnuOptions, nullptr, "mnuAppearance", QStringLiteral("&Appearance"));
    mnuFormSize = item(mnuAppearance, "mnuFormSize", QStringLiteral("&Form Size"));
    mnuColors = item(mnuAppearance, "mnuColors", QStringLiteral("&Colors"));
    mnuColors->setVisible(in);
    mnuTaskbar = item(mnuAppearance, "mnuTaskbar", QStringLiteral("&Taskbar"));
    mnuTaskbar->setCheckable(true);
    mnuLine5 = line(mnuOptions, "mnuLine5");
    mnutrans = menu(mnuOptions, nullptr, "mnutrans", QStringLiteral("&Transmit"));
    mnuCW = item(mnutrans, "mnuCW", QStringLiteral("&CW Setup"));
    mnuVoice = item(mnutrans, "mnuVoice", QStringLiteral("&Voice Setup"));
    // The separator is named differently in each variant. Only the name changes, not the separator
    // itself.
    mnuLine6 = line(mnuOptions, in ? "mnuline6" : "mnuLine6");
    mnuRigInterface = item(mnuOptions, "mnuRigInterface", QStringLiteral("&Rig Interface"));
    mnuLine8 = line(mnuOptions, "mnuLine8");
    mnuDX = menu(mnuOptions, nullptr, "mnuDX", QStringLiteral("&DX Spotting"));
    mnuDXSpotting = item(mnuDX, "mnuDXSpotting", QStringLiteral("&Configure"));
    mnuSpectrumMap = item(mnuDX, "mnuSpectrumMap", QStringLiteral("&View Spectrum Map"));
    mnuLine7 = line(mnuOptions, "mnuLine7");
    mnuBlind = item(mnuOptions, "mnuBlind", QStringLiteral("&Voice Navigation"));
    mnuLine11 = line(mnuOptions, "mnuLine11");
    mnuListPrevious = item(mnuOptions, "mnuListPrevious", QStringLiteral("&List Previous Contacts"));
    mnuListPrevious->setCheckable(true);
    mnuLine29 = line(mnuOptions, "mnuLine29");
    mnuPostContest = item(mnuOptions, "mnuPostContest", QStringLiteral("&Post Contest Mode"));
    mnuPostContest->setCheckable(true);

    if (!in) {
        mnuSetup = menu(nullptr, bar, "mnuSetup", QStringLiteral("&Setup"));
        // The Setup menu is created for the out-of-state variant but its bar entry is hidden.
        mnuSetup->menuAction()->setVisible(false);
    }

    mnuBandChange = menu(nullptr, bar, "mnuBandChange", QStringLiteral("&Band"));
    // The names are matched to bandItems by index, and the captions come from
    // ContestDesk::bandTexts. Both lists must have at least bandItems.size() entries.
    const char *bandNames[] = {"mnuBand160Ch", "mnuBand80Ch", "mnuBand40Ch", "mnuBand20Ch",
                               "mnuBand15Ch",  "mnuBand10Ch", "mnuBand6Ch",  "mnuBand2Ch"};
    const QStringList &bands = ContestDesk::bandTexts();
    for (size_t i = 0; i < bandItems.size(); ++i) {
        bandItems[i] = item(mnuBandChange, bandNames[i], bands[int(i)]);
        bandItems[i]->setCheckable(true);
    }
    // Indices 0, 6 and 7 are hidden, so only the middle bands can be picked from this menu.
    // showView still checks whichever item the view names.
    bandItems[0]->setVisible(false); // 160
    bandItems[6]->setVisible(false); // 6
    bandItems[7]->setVisible(false); // 2
    mnuLine14 = line(mnuBandChange, "mnuLine14");
    mnuPrivileges = item(mnuBandChange, "mnuPrivileges", QStringLiteral("&Privileges"));

    mnuBand = menu(nullptr, bar, "mnuBand", QStringLiteral("&Mode"));
    // Exactly one of the three mode items is checked, set by showView from view.modeItem: 0, 1 or
    // 2.
    mnu160 = item(mnuBand, "mnu160", QStringLiteral("&CW"));
    mnuSSB = item(mnuBand, "mnuSSB", QStringLiteral("&PH"));
    mnuDigital = item(mnuBand, "mnuDigital", in ? QStringLiteral("&DG") : QStringLiteral("&Digital"));
    for (QAction *a : {mnu160, mnuSSB, mnuDigital})
        a->setCheckable(true);
    mnuDigital->setVisible(false);

    // These actions sit directly on the menu bar and trigger without opening a menu.
    auto top = [bar](const char *name, const QString &text) {
        QAction *a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    mnuClear = top("mnuClear", QStringLiteral("&Clear"));
    // In the other variant this action is not created here, and connectMenus then skips it because
    // it is null.
    if (in)
        mnuChangeCounty = top("mnuChangeCounty", QStringLiteral("Cha&nge County"));
    mnuMap = top("mnuMap", QStringLiteral("M&ap"));
    mnuGraph = top("mnuGraph", QStringLiteral("&Graph"));
    mnuRecall = top("mnuRecall", QStringLiteral("&Recall"));
    mnuCountyList = top("mnuCountyList", QStringLiteral("L&ist"));
    mnuHelp = top("mnuHelp", QStringLiteral("&Help"));
}

void LogWindowBase::connectMenus()
{
    // A null action, such as one the variant did not create, is simply skipped.
    auto on = [this](QAction *action, auto handler) {
        if (action)
            connect(action, &QAction::triggered, this, handler);
    };
    on(mnuNew, [this] { core.mnuNew_Click(); });
    on(mnuArchive, [this] { core.mnuArchive_Click(); });
    on(mnuRestore, [this] { core.mnuRestore_Click(); });
    on(mnuexportADIF, [this] { core.mnuexportADIF_Click(); });
    // Copies the rows now listed in the recent-contacts tree. With "Last 20" that is only those
    // rows.
    on(mnuCopyListtoClipboard, [this] { CopyContactListToClipboard(*ListView1->model()); });
    on(mnuExit, [this] { core.mnuExit_Click(); });
    on(mnuClear, [this] { core.mnuClear_Click(); });
    on(mnuRecall, [this] { core.mnuRecall_Click(); });
    on(mnuFormSize, [this] { core.mnuFormSize_Click(); });
    // This item goes to a member handler rather than straight to the core, so the window can refit
    // itself or restore the check mark.
    on(mnuTaskbar, [this] { mnuTaskbar_Click(); });
    on(mnuPostContest, [this] { core.mnuPostContest_Click(); });
    // After the colour dialog, the callback reloads and recounts, so the multipliers show in their
    // new colours.
    on(mnuColors, [this] { ShowMultiplierColors(core.session, this, [this] { core.ReloadAndRecount(); }); });
    on(mnuDXSpotting, [this] { core.mnuDXSpotting_Click(); });
    on(mnuListPrevious, [this] { core.mnuListPrevious_Click(); });
    on(mnuChangeCounty, [this] { core.mnuChangeCounty_Click(); });
    on(mnuHelp, [this] { ShowHelpPage(core.session, this); });
    // The band index is captured by value, so each item reports its own index to mnuBandCh_Click.
    for (int i = 0; i < int(bandItems.size()); ++i)
        on(bandItems[size_t(i)], [this, i] { core.mnuBandCh_Click(i); });
    on(mnu160, [this] { core.mnu160_Click(); });
    on(mnuSSB, [this] { core.mnuSSB_Click(); });
    on(mnuDigital, [this] { core.mnuDigital_Click(); });
    connect(Label24, &ClickLabel::clicked, this, [this] { core.Label24_Click(); });
    connect(Label30, &ClickLabel::clicked, this, [this] { core.Label30_Click(); });

    // The windows these items open belong to other parts of the program.
    const std::pair<QAction *, ToolWindow> windows[] = {
        {mnuWriteSumm, ToolWindow::DECabrilloIn},     {mnuCW, ToolWindow::CWFrm},
        {mnuVoice, ToolWindow::PhoneFrm},             {mnuRigInterface, ToolWindow::RigControlfrm},
        {mnuSpectrumMap, ToolWindow::SpectrumMap},    {mnuBlind, ToolWindow::BlindFrm},
        {mnuPrivileges, ToolWindow::frmBandPlan},     {mnuMap, ToolWindow::CountyMapKM},
        {mnuGraph, ToolWindow::GraphQSO},             {mnuCountyList, ToolWindow::frmCountyList},
    };
    // Each item opens its tool window through the core's services, keyed by the table's ToolWindow
    // value.
    for (const auto &[action, window] : windows)
        on(action, [this, w = window] { core.services().show(w); });
}

// Column widths are given in twips for a design window 9600 twips wide and are stretched to the
// current width. For example, in a window of 19200 twips a column of 1040 becomes 2080 twips. The
// method reads width(), so it must run after ScaleLogWindow, as Form_Load does.
void LogWindowBase::makeColumns()
{
    const double windowTwips = pixelsToTwips(width(), this);
    auto columnPixels = [&](int design) { return twipsToPixels(design / 9600.0 * windowTwips, this); };
    const auto columns = contactColumns();
    QStringList headings;
    for (const auto &c : columns)
        headings << c.first;
    // The headings and design widths come from the variant through contactColumns.
    ListView1->setColumnCount(int(headings.size()));
    ListView1->setHeaderLabels(headings);
    for (int i = 0; i < int(columns.size()); ++i)
        ListView1->setColumnWidth(i, columnPixels(columns[size_t(i)].second));

    const std::pair<const char *, int> spotColumns[] = {{"Call", 1040},     {"Frequency", 880}, {"QTH", 2000},
                                                        {"Status", 0},      {"Comments", 3400}, {"Prefix", 520},
                                                        {"Time", 600},      {"From", 520}};
    QStringList spotHeadings;
    for (const auto &c : spotColumns)
        spotHeadings << QString::fromLatin1(c.first);
    txtDX->setColumnCount(int(spotHeadings.size()));
    txtDX->setHeaderLabels(spotHeadings);
    for (int i = 0; i < int(spotHeadings.size()); ++i)
        txtDX->setColumnWidth(i, columnPixels(spotColumns[i].second));
    // Column 1 (Frequency) is right-aligned and column 3 (Status) centred in the header.
    txtDX->headerItem()->setTextAlignment(1, Qt::AlignRight);
    txtDX->headerItem()->setTextAlignment(3, Qt::AlignCenter);
    // The Status column is always empty: at width 0 it does not show (the
    // header would otherwise widen it to its smallest section).
    txtDX->setColumnHidden(3, true);
}

// ------------------------------------------------------------------ layout

void LogWindowBase::scaleControls(double rx, double ry, double fontFactor, bool fonts)
{
    // Fonts are read before any changes so inherited sizes are not scaled twice.
    std::vector<std::pair<QWidget *, QFont>> saved;
    // Fonts are saved only when they are to be scaled. A call with fonts false moves and sizes the
    // controls only.
    if (fonts) {
        for (QWidget *c : m_controls)
            saved.emplace_back(c, designFont(c));
    }
    // Each control's position and size are multiplied and rounded half up. For example, with rx
    // 1.25, x 100 becomes 125 and a width of 75 becomes 94 (93.75 + 0.5 rounded down).
    for (QWidget *c : m_controls) {
        const QRect g = c->geometry();
        const bool line = c->property(LineProperty).toBool();
        int w = int(g.width() * rx + 0.5);
        int h = int(g.height() * ry + 0.5);
        // A line keeps at least one pixel of length and exactly one pixel of thickness, so scaling
        // never hides it or thickens it.
        if (line) {
            w = qMax(1, w);
            h = qMax(1, h);
            if (static_cast<QFrame *>(c)->frameShape() == QFrame::HLine)
                h = 1;
            else
                w = 1;
        }
        c->setGeometry(int(g.x() * rx + 0.5), int(g.y() * ry + 0.5), w, h);
    }
    for (auto &[c, f] : saved) {
        // A font sized in pixels reports no point size and is set back unchanged. A point size
        // never drops below 1.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(qMax(1.0, f.pointSizeF() * fontFactor));
        c->setFont(f);
    }
    if (fonts) {
        // The menus follow the controls, up to half again their size: the
        // style's check column grows with a larger font faster than the
        // width it gives the items, and cuts their texts.
        QFont f = menuBar()->font();
        if (f.pointSizeF() > 0) {
            // Example: with a fontFactor of 2 the menus grow only by 1.5. With 0.8 they shrink by
            // the full 0.8.
            f.setPointSizeF(qMax(1.0, f.pointSizeF() * qMin(fontFactor, MaxMenuFontFactor)));
            menuBar()->setFont(f);
            for (QMenu *m : menuBar()->findChildren<QMenu *>())
                m->setFont(f);
        }
    }
}

// Each column width is multiplied and rounded half up, so hidden or zero-width columns stay at 0.
void LogWindowBase::scaleColumns(QTreeWidget *list, double factor)
{
    for (int c = 0; c < list->columnCount(); ++c)
        list->setColumnWidth(c, int(list->columnWidth(c) * factor + 0.5));
}

// Scales the design-sized window by the ratio of the screen to the reference size in twips, then
// centres it on its screen.
void LogWindowBase::ScaleLogWindow()
{
    const double screenW = screenWidthTwips();
    const double screenH = screenHeightTwips();
    const double rw = screenW / ReferenceWidthTwips;
    const double rh = screenH / ReferenceHeightTwips;
    const int w = int(width() * rw + 0.5);
    const int h = int(height() * rh + 0.5);
    resize(w, h);
    const QRect g = screenFor(this)->geometry();
    // The window is centred on the screen's geometry, counting the screen's own offset for a
    // second monitor.
    move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    if (core.inState()) {
        // The in-state window scales as the county dialogs do: control fonts
        // by the width ratio, at most 1.5, and its own font stays.
        scaleControls(rw, rh, qMin(rw, 1.5), true);
        return;
    }
    // Out of state the control fonts use the smaller of the two ratios. For example, rw 1.2 and rh
    // 1.1 give 1.1, so text does not outgrow the direction that grew less.
    scaleControls(rw, rh, rw > rh ? rh : rw, true);
    // The window's font follows its outer width, 9600 twips at design. Set
    // after the controls took theirs, so a control that shows the window's
    // font (the spot list) is not scaled twice.
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * rw);
    setFont(f);
}

// The county lists reach down to Line3. The others match List1, and List3 is sized only where the
// variant has one.
void LogWindowBase::FitListHeights()
{
    const int h = Line3->y() - List1->y();
    List1->resize(List1->width(), h);
    List2->resize(List2->width(), List1->height());
    if (auto *list3 = findChild<QListWidget *>(QStringLiteral("List3")))
        list3->resize(list3->width(), List1->height());
}

// Resizes the window to FormSizePercent of the screen, centres it, and scales the window font and
// every control by that share.
void LogWindowBase::ApplyFormSize()
{
    // The percentage counts relative to the layout the window has now, which Form_Load has already
    // scaled to the screen.
    const double p = core.session.prefs.FormSizePercent;
    // Hidden while the controls move; shown again only if it was shown, so
    // the load's questions still come before the window.
    const bool wasVisible = isVisible();
    hide();
    const QRect g = screenFor(this)->geometry();
    // The share is of the window with its frame.
    const QSize frame = frameMargins();
    // Example: at 75 on a 1920 by 1080 screen the window with its frame is 1440 by 810. Before the
    // window is first shown the frame adds nothing.
    const int w = int(p * g.width() / 100);
    const int h = int(p * g.height() / 100);
    // A share too small to leave any client area is refused. The preference is reset and saved at
    // 100, and the window is shown at its current size.
    if (w - frame.width() < 1 || h - frame.height() < 1) {
        // No window can be that small: the next start uses the full screen.
        core.session.prefs.FormSizePercent = 100;
        core.session.SaveQsoPrefs();
        show();
        return;
    }
    resize(w - frame.width(), h - frame.height());
    move(g.x() + (g.width() - w) / 2, g.y() + (g.height() - h) / 2);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * p / 100);
    setFont(f);
    // All three factors are the same, so the layout keeps its proportions and only shrinks or
    // grows as a whole.
    scaleControls(p / 100, p / 100, p / 100, true);
    FitListHeights();
    scaleColumns(ListView1, p / 100);
    scaleColumns(txtDX, p / 100);
    // Texts are fitted after the sizes change, because a smaller font can still need less room
    // than the design allowed.
    fitTexts();
    setVisible(wasVisible);
}

// The Taskbar check is brought in line with the preference first. The window covers the screen
// only at 100 percent, and any other size is kept as ApplyFormSize made it.
void LogWindowBase::FitToScreen()
{
    const QsoPrefs &prefs = core.session.prefs;
    mnuTaskbar->setChecked(prefs.TaskbarOption != 0);
    if (prefs.FormSizePercent != 100)
        return;
    const bool wasVisible = isVisible();
    hide();
    coverArea();
    setVisible(wasVisible);
}

QRect LogWindowBase::fullSizeArea() const
{
    const QScreen *s = screenFor(this);
    // A TaskbarOption of 1 keeps the window inside the available area, which leaves out the
    // desktop's panels. Any other value uses the whole screen.
    return core.session.prefs.TaskbarOption == 1 ? s->availableGeometry() : s->geometry();
}

// Fills the full-size area, then moves and sizes the controls by how much the client grew. Fonts
// stay as they are.
void LogWindowBase::coverArea()
{
    const QSize before = size();
    const QRect area = fullSizeArea();
    // The window with its frame covers the area.
    resize(area.size() - frameMargins());
    move(area.topLeft());
    // Example: growing from 800 to 1600 pixels wide gives kx 2. A previous width of 0 uses 1, so
    // no control is lost.
    const double kx = before.width() > 0 ? double(width()) / before.width() : 1.0;
    const double ky = before.height() > 0 ? double(height()) / before.height() : 1.0;
    scaleControls(kx, ky, 1.0, false);
    // Only the spot list's columns follow the width here. The contact list's columns are refitted
    // to their texts by fitTexts.
    scaleColumns(txtDX, kx);
    fitTexts();
    FitListHeights();
}

void LogWindowBase::fitFrameToArea()
{
    // The frame is known only once the window is shown (with some window
    // managers a little later): the load's layout gave the whole area to the
    // window without it, so its edges would lie off the screen. At full size
    // the layout is made again, frame and all, once; a window the operator
    // moves later stays where it is put.
    if (m_frameFitted || frameMargins().isEmpty())
        return;
    // The flag is set before the size test, so the fitting is tried once, even when the form size
    // is not 100.
    m_frameFitted = true;
    if (core.session.prefs.FormSizePercent == 100 && frameGeometry() != fullSizeArea())
        coverArea();
}

QSize LogWindowBase::frameMargins() const
{
    // Known once the window has been shown; nothing before.
    return frameGeometry().size() - size();
}

void LogWindowBase::mnuTaskbar_Click()
{
    // The core reports whether the option changed. If it did not, the check mark, which the click
    // toggled, is set back from the preference.
    if (core.mnuTaskbar_Click())
        FitToScreen();
    else
        mnuTaskbar->setChecked(core.session.prefs.TaskbarOption != 0); // the click changed nothing
}

// The load order matters. Screen scaling comes before the columns because makeColumns reads the
// width. The form size is applied before the log loads. Timer2 ticks once at once so the clocks
// show before the first second passes. The key preview is installed again to reach widgets made
// since the constructor.
void LogWindowBase::Form_Load()
{
    // The "New" marker starts hidden until the view's EntryCaptions part shows it.
    Label3->hide();
    ScaleLogWindow();
    FitListHeights();
    makeColumns();
    core.beginLoad();
    if (core.session.prefs.FormSizePercent < 100)
        ApplyFormSize();
    core.loadLog();
    FitToScreen();
    core.finishLoad();
    core.Timer2_Timer();
    Timer1->start();
    Timer2->start();
    installKeyPreview();
    core.moveFocus(EntryField::txtCall);
}

// ------------------------------------------------------------------- view

void LogWindowBase::showVariantView(LogWindowCore::Parts) {}

// Redraws only the groups whose bits are set in parts. showVariantView runs last, so the variant
// sees the shared widgets already updated.
void LogWindowBase::showView(LogWindowCore::Parts parts)
{
    const LogWindowView &v = core.view;
    if (parts & LogWindowCore::Captions) {
        Label2->setText(v.Label2);
        Label25->setText(v.Label25);
        Label24->setText(v.Label24);
        Label30->setText(v.Label30);
        for (int i = 0; i < int(bandItems.size()); ++i)
            bandItems[size_t(i)]->setChecked(i == v.bandItem);
        mnu160->setChecked(v.modeItem == 0);
        mnuSSB->setChecked(v.modeItem == 1);
        mnuDigital->setChecked(v.modeItem == 2);
        // A caption change can also change the entry fields, so they are redrawn with the
        // captions.
        showEntry();
        mnuListPrevious->setChecked(v.listPreviousChecked);
    }
    if (parts & LogWindowCore::Dialog) {
        lblDialog->setText(v.lblDialog);
        // A dupe wins over keyboard CW, which wins over the normal teal: red, then pale yellow,
        // then teal.
        const QString background = v.dialogDupe         ? QStringLiteral("rgb(255,0,0)")
                                   : v.dialogKeyboardCw ? QStringLiteral("rgb(255,255,192)")
                                                        : QStringLiteral("rgb(0,192,192)");
        lblDialog->setStyleSheet(
            QStringLiteral("background-color: %1; color: black; border: 1px solid black;").arg(background));
        // The new text may need a smaller font to fit the message box.
        fitDialogText();
    }
    if (parts & LogWindowCore::Score) {
        lblTotCon->setText(v.lblTotCon);
        lblsectogo->setText(v.lblsectogo);
        lblTotSec->setText(v.lblTotSec);
        lblTotScore->setText(v.lblTotScore);
    }
    if (parts & LogWindowCore::Rates) {
        lblAQSO20->setText(v.lblAQSO20);
        lblAQSO60->setText(v.lblAQSO60);
    }
    if (parts & LogWindowCore::Clocks) {
        lblutctime->setText(v.lblutctime);
        lblCurTime->setText(v.lblCurTime);
        Label16->setText(v.Label16);
        lblttrack->setText(v.lblttrack);
    }
    if (parts & LogWindowCore::LogOn)
        cmdLogOn->setText(v.cmdLogOn);
    if (parts & LogWindowCore::Buttons) {
        cmdEdit->setVisible(v.editButtonsVisible);
        cmdDelete->setVisible(v.editButtonsVisible);
        cmdList->setText(v.cmdList);
        cmdDup->setText(v.cmdDup);
    }
    if (parts & LogWindowCore::RecentContacts)
        showContactRows();
    if (parts & LogWindowCore::BandMap) {
        // The band map is redrawn only while some part of the spot area is shown.
        if (!txtDX->isHidden() || !lblDX->isHidden())
            SetBandMapScale();
        if (!lblDX->isHidden())
            DisplayBandMapLabels();
    }
    if (parts & LogWindowCore::Entry)
        showEntry();
    if (parts & LogWindowCore::PostContest) {
        // The four post-contest boxes show and hide together. The message is refitted because the
        // boxes stand on its lower part.
        mnuPostContest->setChecked(core.postContestVisible());
        for (QWidget *w : {static_cast<QWidget *>(lblPostConTime), static_cast<QWidget *>(txtPostConTime),
                           static_cast<QWidget *>(lblPostConDate), static_cast<QWidget *>(txtPostConDate)})
            w->setVisible(core.postContestVisible());
        fitDialogText();
    }
    if (parts & LogWindowCore::EntryCaptions) {
        Label19->setText(v.Label19);
        Label22->setText(v.Label22);
        Label23->setText(v.Label23);
        Label3->setVisible(v.Label3Visible);
        Label3->raise(); // over the field's heading
    }
    if (parts & LogWindowCore::DupeLine) {
        lblDupe->setText(v.lblDupe);
        lblDupe->setStyleSheet(v.dupeLineTeal ? QStringLiteral("border: 1px solid black; background-color: rgb(0,192,192);")
                                              : QStringLiteral("border: 1px solid black;"));
    }
    showVariantView(parts);
}

// Hands the spot layout the spot controls and two callbacks. Through them it can refit the lists
// and attach a band map without reaching into the window itself.
SpotAreaControls LogWindowBase::spotAreaControls()
{
    SpotAreaControls c;
    c.window = this;
    c.txtDX = txtDX;
    c.lblDX = lblDX;
    c.LineDX = LineDX;
    c.lblFreqSpot = lblFreqSpot;
    c.lblDXSpot = lblDXSpot;
    c.lblDupe = lblDupe;
    c.FitListHeights = [this] { FitListHeights(); };
    c.setBandMap = [this](BandMapPort *port) { setBandMap(port); };
    return c;
}

void LogWindowBase::RefreshBandMap()
{
    // Only a shown band-map label area is redrawn.
    if (!lblDX->isHidden())
        DisplayBandMapLabels();
}

// Rebuilds the contact list from core.view.contactRows. Drawing is switched off while rows are
// cleared and added in one batch, and the columns are then widened to their new texts.
void LogWindowBase::showContactRows()
{
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(core.view.contactRows.size()));
    for (const QStringList &row : core.view.contactRows)
        items.append(new QTreeWidgetItem(row));
    ListView1->addTopLevelItems(items);
    fitColumnsToText(ListView1);
    ListView1->setUpdatesEnabled(true);
}

// The passes run in order. Controls are first clipped at the window's right edge, so the label
// fonts shrink to the clipped widths. The entries, the message, the contact columns and the county
// lists follow.
void LogWindowBase::fitTexts()
{
    // Nothing reaches past the window's right edge. (The client area has
    // the window's width; it is not laid out while the window is hidden.)
    const int right = width() - 1;
    for (QWidget *c : m_controls) {
        QRect g = c->geometry();
        // Only a control that straddles the edge is cut. One lying wholly beyond it is left as it
        // is.
        if (g.right() > right && g.left() < right) {
            g.setRight(right);
            c->setGeometry(g);
        }
    }
    for (QWidget *c : m_controls) {
        auto *label = qobject_cast<QLabel *>(c);
        // Wrapped, empty and picture labels are not refitted. Wrapping labels are handled
        // elsewhere, and the others have no one-line text to measure.
        if (!label || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        // A caption wider than its room in our fonts gets a smaller font.
        const int room = textRoom(label);
        fitFont(label, [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(label->text()) <= room; });
    }
    for (QLineEdit *e : {txtPostConTime, txtPostConDate})
        fitEntryToSample(e, e == txtPostConDate ? QStringLiteral("2026/12/31") : QStringLiteral("23:59"));
    fitDialogText();
    fitColumnsToText(ListView1);
    fitCountyLists();
}

// The base window fits List2 and List1. Infrm overrides this to fit List2 and List3.
std::vector<QListWidget *> LogWindowBase::countyLists() const { return {List2, List1}; }

void LogWindowBase::fitCountyLists()
{
    // Any county of the table can stand in either list, beside the scroll
    // bar of a long list: in a font that runs wider than the design's the
    // lists take a smaller one when the longest name would not show whole.
    QStringList names;
    // Every county name in the table is measured, not only those listed, so the font does not
    // change as the lists fill.
    for (const CountyRow &row : core.session.counties.rows)
        names << row.CountyName;
    auto widest = [&names](const QFont &f) {
        const QFontMetrics fm(f);
        int w = 0;
        for (const QString &n : names)
            w = qMax(w, fm.horizontalAdvance(n));
        return w;
    };
    for (QListWidget *list : countyLists()) {
        // The style keeps a margin beside an item's text on either side.
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        // Example: width 200, a frame of 1, a scroll bar of 16 and a margin of 2 leave 200 - 2 -
        // 16 - 4 = 178 pixels for the longest name.
        const int room = list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width()
                         - 2 * margin;
        fitFont(list, [&](const QFont &f) { return widest(f) <= room; });
    }
}

void LogWindowBase::fitEntryToSample(QLineEdit *e, const QString &sample)
{
    // A box too narrow for what it holds widens into free room on its right,
    // else takes a smaller font.
    // What the box adds around its text: its size hint is 17 "x" wide.
    const int frame = e->sizeHint().width() - QFontMetrics(e->font()).horizontalAdvance(QLatin1Char('x')) * 17 + 2;
    QRect g = e->geometry();
    const int need = QFontMetrics(designFont(e)).horizontalAdvance(sample) + frame;
    int limit = width() - 1;
    // The limit is the nearest shown control that shares the box's rows and starts to its right,
    // minus a 2-pixel gap, and never beyond the window's edge.
    for (QWidget *c : m_controls) {
        const QRect b = c->geometry();
        if (c == e || c->isHidden() || b.bottom() < g.top() || b.top() > g.bottom())
            continue;
        if (b.contains(g.topLeft()))
            limit = qMin(limit, b.right() - 2); // it stands on the message line and keeps inside it
        else if (b.left() > g.left())
            limit = qMin(limit, b.left() - 2);
    }
    // The box only widens, never narrows. The font is then fitted to whatever width it ends up
    // with.
    if (need > g.width()) {
        g.setWidth(qMin(need, limit - g.left() + 1));
        e->setGeometry(g);
    }
    fitFont(e, [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(sample) + frame <= g.width(); });
}

void LogWindowBase::fitDialogText()
{
    // While the post-contest boxes stand on the message line, the message
    // keeps to the part above them, in a smaller font when it must.
    const QRect d = lblDialog->geometry();
    int covered = 0;
    if (core.postContestVisible()) {
        const int top = qMin(lblPostConTime->y(), txtPostConTime->y());
        // Example: a message box spanning rows 100 to 159 with the boxes' top at 130 loses its
        // bottom 30 rows to them.
        if (top > d.top() && top <= d.bottom())
            covered = d.bottom() - top + 1;
    }
    // The message keeps a blank's width of the layout's font clear of the
    // box's sides.
    const int side = QFontMetrics(designFont(lblDialog)).horizontalAdvance(QLatin1Char(' '));
    // The covered rows become the bottom contents margin, so the text is laid out only above the
    // boxes.
    lblDialog->setContentsMargins(side, 0, side, covered);
    const QRect room = lblDialog->contentsRect();
    // A long message takes a smaller font to show whole, down to half its
    // size. Above the post-contest boxes that is expected; in the whole box
    // the window's messages stand at their size or near it.
    const double smallest = 0.5;
    fitFont(
        lblDialog,
        [&](const QFont &f) {
            // The text is wrapped to the room's width with an effectively unbounded height. The
            // font fits when the wrapped height fits the room.
            return QFontMetrics(f)
                       .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | lblDialog->alignment(),
                                     lblDialog->text())
                       .height()
                   <= room.height();
        },
        smallest, covered > 0 ? smallest : ReadableShare);
}

// Finds how many pixels a label's text may use, after buttons laid over it and a box beside it on
// its line.
int LogWindowBase::textRoom(const QLabel *label) const
{
    const QRect r = label->geometry();
    int left = r.left();
    int right = r.right();
    // Buttons laid over a caption (the "On" button, "Last 20") take their
    // share of it; a box beside it on its line (a score value) ends it.
    for (QWidget *c : m_controls) {
        const QRect b = c->geometry();
        if (c == label || c->isHidden() || !r.intersects(b))
            continue;
        if (qobject_cast<QPushButton *>(c)) {
            // A button on the right half of the label cuts the room from the right, and one on the
            // left half from the left, each with 6 pixels to spare.
            if (b.center().x() >= r.center().x())
                right = qMin(right, b.left() - 6);
            else
                left = qMax(left, b.right() + 6);
        } else if (b.left() > r.left() && b.top() <= r.center().y() && b.bottom() >= r.center().y()) {
            right = qMin(right, b.left() - 6);
        }
    }
    const int frame = 2 * label->frameWidth() + 2 * qMax(0, label->margin());
    // Example: left 0 and right 99 give a centre of 49 and halves of 50 and 49, so the room is 98
    // minus the frame.
    if (label->alignment() & Qt::AlignHCenter) {
        // Centred on the caption: the text's half must fit on each side.
        const int centre = r.center().x();
        return 2 * qMin(right - centre, centre - left) - frame;
    }
    // Right-aligned and left-aligned labels get the same room, from the label's own left edge to
    // the cut right edge.
    if (label->alignment() & Qt::AlignRight)
        return right - r.left() - frame;
    return right - r.left() - frame;
}

void LogWindowBase::fitColumnsToText(QTreeWidget *list)
{
    // The design widths were made for narrower fonts: a column too narrow
    // for its heading or its texts widens by what it lacks, taken from the
    // columns that have room to spare while the list has no room left.
    // Rows are measured by their longest texts only, so a list of every
    // contact costs one pass over the texts and a few measurements.
    const QFontMetrics fm(list->font());
    // The margin covers the style's focus margin on both sides plus one pixel.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 1;
    constexpr int Candidates = 8;
    const int rows = list->topLevelItemCount();
    const int columns = list->columnCount();
    std::vector<int> width(size_t(columns), 0), need(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        // Hidden and zero-width columns keep width and need at 0, so they add nothing to the sums
        // and are never resized.
        if (list->isColumnHidden(c) || list->columnWidth(c) == 0)
            continue;
        std::vector<QString> longest; // the longest texts by length, longest first
        for (int r = 0; r < rows; ++r) {
            const QString text = list->topLevelItem(r)->text(c);
            // Once eight texts are kept, a text no longer than the shortest kept one cannot enter.
            // Most rows stop here.
            if (int(longest.size()) == Candidates && text.size() <= longest.back().size())
                continue;
            // The insertion keeps the list longest first. A text equal in length to kept ones goes
            // after them.
            auto at = std::find_if(longest.begin(), longest.end(),
                                   [&](const QString &t) { return t.size() < text.size(); });
            longest.insert(at, text);
            if (int(longest.size()) > Candidates)
                longest.pop_back();
        }
        // The header's hint is the floor, so a heading is never cut even when every text is short.
        int n = list->header()->sectionSizeHint(c);
        for (const QString &t : longest)
            n = qMax(n, fm.horizontalAdvance(t) + margin);
        width[size_t(c)] = list->columnWidth(c);
        need[size_t(c)] = n;
    }
    int lacking = 0, spare = 0, total = 0;
    for (int c = 0; c < columns; ++c) {
        lacking += qMax(0, need[size_t(c)] - width[size_t(c)]);
        spare += qMax(0, width[size_t(c)] - need[size_t(c)]);
        total += width[size_t(c)];
    }
    if (lacking == 0)
        return;
    // Free viewport width is used first. Only what it cannot cover is taken from the spare
    // columns, and never more than they spare.
    const int room = qMax(0, list->viewport()->width() - total);
    const int take = qMin(spare, qMax(0, lacking - room));
    for (int c = 0; c < columns; ++c) {
        int &w = width[size_t(c)];
        const int n = need[size_t(c)];
        if (w == 0)
            continue;
        if (n > w)
            w = n;
        else if (take > 0 && spare > 0)
            w -= int(qint64(w - n) * take / spare);
        list->setColumnWidth(c, w);
    }
}

int LogWindowBase::selectedContact() const
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    // The contact number in the first column of the first selected row. No selection, or text that
    // is not a number, gives 0.
    return selected.isEmpty() ? 0 : selected.first()->text(0).toInt();
}

QLineEdit *LogWindowBase::entryEdit(EntryField f) const
{
    // None, and any value outside the listed fields, maps to no edit.
    switch (f) {
    case EntryField::txtCall: return txtCall;
    case EntryField::txtRSTR: return txtRSTR;
    case EntryField::txtCntry: return txtCntry;
    case EntryField::txtSec: return txtSec;
    case EntryField::txtRSTS: return txtRSTS;
    case EntryField::txtPostConTime: return txtPostConTime;
    case EntryField::txtPostConDate: return txtPostConDate;
    case EntryField::None: break;
    }
    return nullptr;
}

EntryField LogWindowBase::fieldOf(const QObject *control) const
{
    // Index 0 is the None field, so the search starts at 1. A null control, or one that is not an
    // entry field, gives None.
    for (int i = 1; i < EntryFieldCount; ++i) {
        if (control && entryEdit(EntryField(i)) == control)
            return EntryField(i);
    }
    return EntryField::None;
}

namespace {
// The selection's start when text is selected, otherwise the caret, so the core always gets a
// position.
int selStartOf(const QLineEdit *e) { return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition(); }

void showSelection(QLineEdit *e, const EntryText &t)
{
    // A selection of length 0 is shown as a bare caret at selStart.
    if (t.selLength > 0)
        e->setSelection(t.selStart, t.selLength);
    else
        e->setCursorPosition(t.selStart);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// Only Ctrl may be held. The keypad flag is ignored, so Ctrl with a keypad digit counts, but
// Ctrl+Shift does not.
bool ctrlAlone(const QKeyEvent *e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier; }

// A key pressed with Alt (or Meta) held, not the modifier key itself.
bool altChord(const QKeyEvent *e)
{
    return (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && !isModifierKey(e->key());
}
} // namespace

void LogWindowBase::connectEntry()
{
    // Each entry field reports to the core. m_syncing is set while showEntry or focusField write
    // to the fields, so those writes do not come back as edits.
    for (int i = 1; i < EntryFieldCount; ++i) {
        const EntryField f = EntryField(i);
        QLineEdit *e = entryEdit(f);
        // What the control itself changes (paste, Delete, a text set on the
        // control) goes to the core; what the core changes comes back
        // through showEntry.
        connect(e, &QLineEdit::textChanged, this, [this, f, e] {
            if (!m_syncing)
                core.fieldEdited(f, e->text(), selStartOf(e), int(e->selectionLength()));
        });
        // Caret moves count only in the focused field, so a caret that showEntry puts in another
        // field is not reported as the operator's.
        auto caret = [this, f, e] {
            if (!m_syncing && e->hasFocus())
                core.fieldCaretMoved(f, selStartOf(e), int(e->selectionLength()));
        };
        connect(e, &QLineEdit::cursorPositionChanged, this, caret);
        connect(e, &QLineEdit::selectionChanged, this, caret);
    }
}

void LogWindowBase::showEntry()
{
    // The rollback restores the old value when showEntry returns, so a call made while already
    // syncing leaves it set.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    for (int i = 1; i < EntryFieldCount; ++i) {
        QLineEdit *e = entryEdit(EntryField(i));
        const EntryText &t = core.view.entry[size_t(i)];
        // The limit holds for what the operator types or pastes; a text set
        // by the program, or typed before a shorter limit, stays whole.
        e->setMaxLength(qMax(core.fieldMaxLength(EntryField(i)), int(t.text.size())));
        // The text is set only when it differs, so an unchanged field keeps its undo history and
        // does not emit textChanged.
        if (e->text() != t.text)
            e->setText(t.text);
        // Only the field with the focus shows its selection, so one field
        // looks active; the others keep their caret.
        if (EntryField(i) == core.focus())
            showSelection(e, t);
        else
            e->setCursorPosition(t.selStart);
    }
}

void LogWindowBase::installKeyPreview()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        // Only widgets that can take the focus get key events, so they are the only ones filtered.
        // Calling this again reaches widgets created since.
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(this);
    }
}

// Turns a key into the character code the core's key handlers use: 13, 8 and 27 for Return,
// Backspace and Escape. For example, Ctrl+C gives 3. A 0 means the key types nothing and is left
// to Qt.
int LogWindowBase::keyAsciiOf(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
    }
    // With Ctrl held a letter types its control code, and nothing else types.
    if (e->modifiers() & Qt::ControlModifier)
        return e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z ? e->key() - Qt::Key_A + 1 : 0;
    const QString t = e->text();
    // Keys with no single character, such as arrows, and Alt or Meta chords type nothing.
    if (t.size() != 1 || (e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    const char16_t c = t[0].unicode();
    // Control characters and 127 give 0, so only printable characters reach the core.
    return c < 32 || c == 127 ? 0 : c;
}

bool LogWindowBase::eventFilter(QObject *watched, QEvent *e)
{
    // While the core waits on the dupe prompt, every key press and release on any watched widget
    // is copied and swallowed. typeHeldKeys replays them in order when the wait ends.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && core.waitingForDupePrompt()) {
        // A clone is kept because Qt destroys the original event after dispatch. The vector of
        // unique pointers owns the copies.
        m_heldKeys.emplace_back(static_cast<QKeyEvent *>(e)->clone());
        return true;
    }
    if (watched == m_client) {
        // Over the bare window, not over a control: the possible-duplicates
        // line empties.
        if (e->type() == QEvent::MouseMove
            && !m_client->childAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
            lblDupe->clear();
        // Events on the client, and on the list's viewport below, go on to normal handling after
        // being looked at.
        return QMainWindow::eventFilter(watched, e);
    }
    if (watched == ListView1->viewport()) {
        if (e->type() == QEvent::MouseButtonRelease)
            core.ListView1_MouseUp(static_cast<QMouseEvent *>(e)->button(), selectedContact());
        return QMainWindow::eventFilter(watched, e);
    }
    // Losing the focus from the list is reported with the row then selected.
    if (watched == ListView1 && e->type() == QEvent::FocusOut)
        core.ListView1_LostFocus(selectedContact());
    if (e->type() == QEvent::KeyPress)
        return previewKey(watched, static_cast<QKeyEvent *>(e));
    // Only entry fields are remembered, so restoreEntryFocus returns to the last field typed in,
    // not to a button or list.
    if (e->type() == QEvent::FocusIn && fieldOf(watched) != EntryField::None)
        m_lastEntryField = fieldOf(watched);
    // Focus moves made by focusField are not echoed back to the core, which asked for them.
    if (e->type() == QEvent::FocusIn && !m_syncing)
        core.fieldFocused(fieldOf(watched));
    return QMainWindow::eventFilter(watched, e);
}

void LogWindowBase::typeHeldKeys()
{
    // The queue is moved out so that keys that must wait again go into a fresh queue. clear leaves
    // the moved-from vector in a known empty state.
    std::vector<std::unique_ptr<QKeyEvent>> keys = std::move(m_heldKeys);
    m_heldKeys.clear();
    for (std::unique_ptr<QKeyEvent> &key : keys) {
        // A key that finds another dupe: the rest waits again.
        if (core.waitingForDupePrompt()) {
            m_heldKeys.push_back(std::move(key));
            continue;
        }
        // If nothing has the focus, the key goes to the core's focus field. With neither, the key
        // is dropped.
        QWidget *to = focusWidget() ? focusWidget() : entryEdit(core.focus());
        if (to)
            QCoreApplication::sendEvent(to, key.get());
    }
}

bool LogWindowBase::previewKey(QObject *watched, QKeyEvent *e)
{
    // The window's command keys go to the core first. The key's handling ends here when keyCode is
    // 0 after Form_KeyDown.
    if (keyboardCommand(e))
        return true;
    // A key pressed with Ctrl alone types nothing into the fields; only the
    // character of that same key is dropped.
    core.setSkipNextKeyPress(ctrlAlone(e) && !isModifierKey(e->key()));
    const EntryField field = fieldOf(watched);
    // An Alt chord that is none of the window's access keys (those fire
    // before the field sees the key) types nothing into an entry field.
    if (field != EntryField::None && altChord(e)) {
        core.setSkipNextKeyPress(false);
        return true;
    }
    const int key = keyAsciiOf(e);
    if (key == 0) {
        core.setSkipNextKeyPress(false);
        return false; // arrows, Delete, Tab and the like work as usual
    }
    // Outside the entry fields the key goes to Form_KeyPress. A result of 0 means the core took
    // it, and the widget does not see it.
    if (field == EntryField::None)
        return core.Form_KeyPress(key) == 0;
    // Typing in the call field puts the dupe line back to its 9-point size.
    if (field == EntryField::txtCall)
        setDupeLineFont(9);
    // The core edits the field itself and redraws it through showEntry, so the key is always
    // consumed here.
    core.keyPress(field, key);
    return true;
}

// The size follows the screen width over the 9600-twip design and the form size. Example: a screen
// of 28800 twips at 100 percent turns 9 points into 27. The result is never below 1 point.
void LogWindowBase::setDupeLineFont(double points)
{
    QFont f = lblDupe->font();
    f.setPointSizeF(qMax(1.0, screenWidthTwips() * points / 9600 * core.session.prefs.FormSizePercent / 100));
    lblDupe->setFont(f);
}

void LogWindowBase::focusField(EntryField field)
{
    QLineEdit *target = entryEdit(field);
    // A hidden field cannot take the focus, and a field that has it keeps its selection as it is.
    if (!target || target->isHidden() || target->hasFocus())
        return;
    // The focus change is made with m_syncing set, so eventFilter does not report it back to the
    // core as the operator's move.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    target->setFocus(Qt::OtherFocusReason);
    showSelection(target, core.view.field(field));
}

void LogWindowBase::applyFieldFill(const LogWindowCore::FieldFill &f) { core.applyFieldFill(f); }

// ------------------------------------------------------------------- keys

namespace {
// The key codes the window's commands know: letters and digits as their
// capitals, the arrows, the function keys and Ctrl.
int keyCodeOf(const QKeyEvent *e)
{
    // Digits and letters keep their Qt codes. F1 to F12 map onto the core's KeyF1 range in order.
    // Keys no command uses give -1.
    const int key = e->key();
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return LogWindowCore::KeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Up: return LogWindowCore::KeyUp;
    case Qt::Key_Down: return LogWindowCore::KeyDown;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    default: return -1; // a key no command uses
    }
}

// Bits: 1 Shift, 2 Ctrl, 4 Alt. For example, Ctrl+Shift gives 3, and pressing Ctrl alone gives 2
// even if the event's modifiers do not yet show it.
int shiftStateOf(const QKeyEvent *e)
{
    // A modifier key that goes down is held, whatever the event's state says.
    const Qt::KeyboardModifiers m = e->modifiers();
    const int key = e->key();
    return (m & Qt::ShiftModifier || key == Qt::Key_Shift ? 1 : 0)
           | (m & Qt::ControlModifier || key == Qt::Key_Control ? 2 : 0)
           | (m & Qt::AltModifier || key == Qt::Key_Alt ? 4 : 0);
}
} // namespace

bool LogWindowBase::keyboardCommand(QKeyEvent *e)
{
    int keyCode = keyCodeOf(e);
    core.Form_KeyDown(keyCode, shiftStateOf(e));
    return keyCode == 0;
}


namespace {
// Sees every window of the program close: when a dialog or tool window goes
// and leaves no window of ours active, the logging window takes the keys
// back (without a window manager nobody else would give it the focus).
class WindowCloseWatcher : public QObject {
public:
    // The watcher is a child of the window, so it goes with it. It filters every event of the
    // application.
    WindowCloseWatcher(LogWindowBase *window, std::function<void()> onClose)
        : QObject(window), m_window(window), m_onClose(std::move(onClose))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Hide && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            // Only a real top-level window other than this one counts, never a menu popup or a
            // tooltip, and only while the logging window is visible. The callback is queued so it
            // runs after the hide completes.
            if (w->isWindow() && w != m_window && type != Qt::Popup && type != Qt::ToolTip && m_window->isVisible())
                QTimer::singleShot(0, m_window, m_onClose);
        }
        // Always false, so every event still reaches its widget.
        return false;
    }

private:
    LogWindowBase *m_window;
    std::function<void()> m_onClose;
};
} // namespace

void LogWindowBase::watchDialogs()
{
    // The watcher's parent is this window, which owns and deletes it.
    new WindowCloseWatcher(this, [this] { restoreEntryFocus(); });
}

bool LogWindowBase::event(QEvent *e)
{
    // The frame can first become known on any of these events, and fitFrameToArea's flag makes the
    // refit happen only once.
    if (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::WindowActivate)
        fitFrameToArea();
    if (e->type() == QEvent::WindowActivate) {
        RefreshBandMap();
        // Qt gives the focus back after this event; then see where it went.
        QTimer::singleShot(0, this, &LogWindowBase::restoreEntryFocus);
    }
    return QMainWindow::event(e);
}

void LogWindowBase::restoreEntryFocus()
{
    // Back from a dialog or another window: the keys go to the entry field
    // that last had the focus (normally the call field), not to the button
    // or list that opened the dialog.
    QWidget *active = QApplication::activeWindow();
    // Nothing is done while the window is hidden, while a modal dialog is open, or while another
    // window of the program is active.
    if (!isVisible() || QApplication::activeModalWidget() || (active && active != this))
        return;
    // With no active window at all, this one takes activation, so the focus set below can reach
    // the keyboard.
    if (!active)
        activateWindow();
    // An entry field that already has the focus keeps it.
    if (fieldOf(QApplication::focusWidget()) != EntryField::None)
        return;
    QLineEdit *target = entryEdit(m_lastEntryField);
    // The call field stands in when the remembered field is None, hidden or disabled, for example
    // a post-contest box after that mode is turned off.
    if (!target || !target->isVisible() || !target->isEnabled())
        target = txtCall;
    if (target->isVisible() && target->isEnabled())
        target->setFocus(Qt::ActiveWindowFocusReason);
}

void LogWindowBase::closeOnStop()
{
    // The flag lets closeEvent go on even when the core would refuse to unload.
    m_closeGoesOn = true;
    close();
}

void LogWindowBase::closeEvent(QCloseEvent *e)
{
    // The core is still asked first, even when the flag is set. Without the flag, a refusal keeps
    // the window open and nothing is unloaded.
    if (!core.Form_QueryUnload() && !m_closeGoesOn) {
        e->ignore();
        return;
    }
    // The timers stop before the core unloads, so no tick reaches an unloaded core.
    Timer1->stop();
    Timer2->stop();
    core.Form_Unload();
    core.Form_Terminate();
    e->accept();
}

} // namespace pal
