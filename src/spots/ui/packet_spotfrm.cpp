/*
 * Runs the DX spotting setup dialog: the operator picks a spot source, sets its serial, telnet and
 * display options, watches the received text and types lines to send. The constructor builds every
 * control at fixed design positions, scales the window, connects the signals and then loads the
 * service's settings into the controls. Edits are written straight into m_service.settings(); a
 * click on any serial option gathers the whole serial choice again and closes the port. The
 * receive log is mirrored into txtUnProcessed by batched refreshes that apply only the difference.
 * Every child passes its keys through the dialog's event filter first, so Esc and Ctrl C reach the
 * TNC command character and Enter sends the line.
 */
#include "spots/ui/packet_spotfrm.h"

#include "platform/ui/program_fonts.h"
#include "shell/same_text.h"
#include "spots/receive_log_view.h"
#include "spots/spot_help.h"
#include "spots/spot_service.h"
#include "spots/tnc_source.h"
#include "spots/ui/spot_window_scaling.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace pal {

namespace {

// Design positions are in twips on the design screen; 15 twips a pixel.
QRect twips(int left, int top, int width, int height)
{
    // Integer division truncates: the window's 9420 by 5955 twips become 628 by 397 pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Design fonts by their size in pixels on the design screen, set a little
// smaller than designed so that the longest captions keep room.
QFont designFont(const QString &family, double points, bool bold = false)
{
    QFont f(family);
    // Points become pixels at 96 per inch, then are cut by 0.85, rounded, and kept at 7 or more.
    // For example, 8.25 points gives 11, then 9.35, then 9; 6.75 points gives 8; 9.75 gives 11;
    // and 9 gives 10.
    f.setPixelSize(qMax(7, int(points * 96.0 / 72.0 * 0.85 + 0.5)));
    f.setBold(bold);
    return f;
}

} // namespace

PacketSpotfrm::PacketSpotfrm(SpotService &service, std::function<QString()> lastLoggedCall, QWidget *parent)
    : QDialog(parent), m_service(service), m_lastLoggedCall(std::move(lastLoggedCall))
{
    setObjectName(QStringLiteral("PacketSpotfrm"));
    setWindowTitle(QStringLiteral(" DX Spotting Setup"));
    setModal(false);
    build();
    // Scaling comes after build, because it works on the controls that build places.
    ScaleSpotWindowToScreen(this);
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(chkDX), static_cast<QAbstractButton *>(Command1),
                               static_cast<QAbstractButton *>(Command2), static_cast<QAbstractButton *>(Command3)})
        wrapButtonCaption(b);
    wire();
    // The controls are loaded after wire, so the text lambdas store back the same values they are
    // loaded with.
    showSettings();
    refreshLog();
    // The Listening label starts from the service's present state and then follows
    // listeningChanged.
    Label4->setVisible(m_service.listening());
}

PacketSpotfrm::~PacketSpotfrm() = default;

void PacketSpotfrm::build()
{
    setFixedSize(twips(0, 0, 9420, 5955).size());
    setFont(designFont(fonts::Sans, 8.25));
    auto label = [this](QWidget *parent, const QString &text, QRect r) {
        // A null parent puts the label on the dialog itself.
        auto *l = new QLabel(text, parent ? parent : this);
        l->setGeometry(r);
        return l;
    };
    auto frame = [this](const QString &name, const QString &title, QRect r) {
        auto *g = new QGroupBox(title, this);
        g->setObjectName(name);
        g->setGeometry(r);
        return g;
    };
    auto option = [](QWidget *parent, const char *name, const QString &text, QRect r) {
        auto *o = new QRadioButton(text, parent);
        o->setObjectName(QString::fromLatin1(name));
        o->setGeometry(r);
        return o;
    };

    Label1 = label(nullptr, QStringLiteral("Select Option:"), twips(240, 90, 1935, 375));
    Label1->setObjectName(QStringLiteral("Label1"));
    // The label runs down over the list's top; its text stays above it.
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(designFont(fonts::Sans, 9.75, true));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twips(120, 360, 1815, 1230));
    List1->addItems({QStringLiteral("None"), QStringLiteral("TNC"), QStringLiteral("Telnet"),
                     QStringLiteral("AGW Packet Engine")});
    chkDX = new QCheckBox(QStringLiteral("List DX Only (also controls main form)"), this);
    chkDX->setObjectName(QStringLiteral("chkDX"));
    chkDX->setGeometry(twips(120, 1680, 2040, 495));

    fraPort = frame(QStringLiteral("fraPort"), QStringLiteral("Comm Port"), twips(2160, 120, 6375, 495 + 150));
    for (int i = 0; i < 10; ++i) {
        // Ports lie 600 twips (40 pixels) apart, and the tenth is wider for its two-digit caption.
        optComm[size_t(i)] = option(fraPort, "optComm", QString::number(i + 1),
                                    twips(120 + 600 * i, 200, i == 9 ? 615 : 495, 255 + 120));
        // Each of the ten options gets its own name, replacing the shared name the helper gave.
        optComm[size_t(i)]->setObjectName(QStringLiteral("optComm_%1").arg(i));
    }
    fraBaud = frame(QStringLiteral("fraBaud"),
                    QStringLiteral("Baud Rate of Com Port to TNC (not necessarily transmitted baud rate)"),
                    twips(2160, 660, 6375, 495 + 150));
    optBaud12 = option(fraBaud, "optBaud12", QStringLiteral("1.2k"), twips(120, 200, 735, 375));
    optBaud24 = option(fraBaud, "optBaud24", QStringLiteral("2.4k"), twips(1200, 200, 735, 375));
    optBaud48 = option(fraBaud, "optBaud48", QStringLiteral("4.8k"), twips(2280, 200, 735, 375));
    optBaud96 = option(fraBaud, "optBaud96", QStringLiteral("9.6k"), twips(3360, 200, 735, 375));
    optBaud144 = option(fraBaud, "optBaud144", QStringLiteral("14.4k"), twips(4320, 200, 855, 375));
    optBaud192 = option(fraBaud, "optBaud192", QStringLiteral("19.2k"), twips(5400, 200, 855, 375));
    fraParity = frame(QStringLiteral("fraParity"), QStringLiteral("Parity"), twips(2160, 1200, 3495, 495 + 150));
    optParityOdd = option(fraParity, "optParityOdd", QStringLiteral("Odd"), twips(120, 200, 735, 360));
    optParityNone = option(fraParity, "optParityNone", QStringLiteral("None"), twips(1320, 200, 855, 360));
    optParityEven = option(fraParity, "optParityEven", QStringLiteral("Even"), twips(2520, 200, 820, 360));
    fraData = frame(QStringLiteral("fraData"), QStringLiteral("Data Bits"), twips(5760, 1200, 1455, 495 + 150));
    optData7 = option(fraData, "optData7", QStringLiteral("7"), twips(120, 200, 495, 375));
    optData8 = option(fraData, "optData8", QStringLiteral("8"), twips(720, 200, 495, 375));
    fraStop = frame(QStringLiteral("fraStop"), QStringLiteral("Stop Bits"), twips(7320, 1200, 1215, 495 + 150));
    optStop1 = option(fraStop, "optStop1", QStringLiteral("1"), twips(120, 200, 495, 375));
    optStop2 = option(fraStop, "optStop2", QStringLiteral("2"), twips(600, 200, 495, 375));
    fraPower = frame(QStringLiteral("fraPower"), QStringLiteral("Connection Power"), twips(2160, 1740, 2415, 495 + 150));
    optPowerNone = option(fraPower, "optPowerNone", QStringLiteral("None"), twips(120, 200, 780, 375));
    optPowerRTS = option(fraPower, "optPowerRTS", QStringLiteral("RTS"), twips(880, 200, 735, 375));
    optPowerDTR = option(fraPower, "optPowerDTR", QStringLiteral("DTR"), twips(1600, 200, 735, 375));
    fraHandshaking = frame(QStringLiteral("fraHandshaking"), QStringLiteral("Handshaking"),
                           twips(4680, 1740, 3855, 495 + 150));
    Option1 = option(fraHandshaking, "Option1", QStringLiteral("None"), twips(120, 200, 780, 375));
    Option2 = option(fraHandshaking, "Option2", QStringLiteral("Xon Xoff"), twips(880, 200, 1000, 375));
    Option3 = option(fraHandshaking, "Option3", QStringLiteral("RTS"), twips(1890, 200, 735, 375));
    Option4 = option(fraHandshaking, "Option4", QStringLiteral("RTS OnOff"), twips(2600, 200, 1190, 375));

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setGeometry(twips(8640, 120, 735, 500));
    QFont bold = cmdDone->font();
    bold.setBold(true);
    cmdDone->setFont(bold);
    // With autoDefault off, a focused button does not become the default that Enter would press.
    cmdDone->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("Open Port"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(8680, 720, 660, 495));
    Command1->setFont(designFont(fonts::Sans, 8.25));
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(QStringLiteral("Close Port"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(8680, 1320, 660, 495));
    Command2->setFont(designFont(fonts::Sans, 8.25));
    Command2->setAutoDefault(false);
    Label4 = label(nullptr, QStringLiteral("Listening"), twips(8640, 1920, 735, 300));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(designFont(fonts::Sans, 6.75));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet(QStringLiteral("color: #ffffff; background: #0000ff;"));
    // It stays hidden until the service listens; the constructor and listeningChanged set its
    // visibility.
    Label4->hide();

    // The labels at the window's left side keep the margin of the controls above.
    Label2 = label(nullptr, QStringLiteral("TNC cmd mode hex character:"), twips(120, 2400, 2295, 225 + 60));
    Label2->setObjectName(QStringLiteral("Label2"));
    txtHex = new QLineEdit(this);
    txtHex->setObjectName(QStringLiteral("txtHex"));
    txtHex->setGeometry(twips(2520, 2400, 375, 315));
    // Two characters, the most that sendCommandCharacter reads as hex.
    txtHex->setMaxLength(2);
    txtHex->setFont(designFont(fonts::Sans, 8.25));
    Label7 = label(nullptr, QStringLiteral("Telnet Host:"), twips(3120, 2400, 975, 240 + 45));
    Label7->setObjectName(QStringLiteral("Label7"));
    txtTelnetHost = new QLineEdit(this);
    txtTelnetHost->setObjectName(QStringLiteral("txtTelnetHost"));
    txtTelnetHost->setGeometry(twips(4200, 2400, 1215, 315));
    txtTelnetHost->setFont(designFont(fonts::Sans, 8.25));
    Label3 = label(nullptr, QStringLiteral("Telnet Port:"), twips(5520, 2400, 1095, 255 + 30));
    Label3->setObjectName(QStringLiteral("Label3"));
    txtTelnetPort = new QLineEdit(this);
    txtTelnetPort->setObjectName(QStringLiteral("txtTelnetPort"));
    txtTelnetPort->setGeometry(twips(6720, 2400, 375 + 150, 315));
    // Five digits, enough for any TCP port number.
    txtTelnetPort->setMaxLength(5);
    txtTelnetPort->setFont(designFont(fonts::Sans, 8.25));
    fraDisplay = frame(QStringLiteral("fraDisplay"), QStringLiteral("Main Form Display"),
                       twips(7440, 2260, 1935, 495 + 105));
    OptList = option(fraDisplay, "OptList", QStringLiteral("List"), twips(120, 200, 615, 375));
    OptBand = option(fraDisplay, "OptBand", QStringLiteral("Band Map"), twips(720, 200, 1095, 375));

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(twips(120, 2790, 9120, 30));

    txtUnProcessed = new QPlainTextEdit(this);
    txtUnProcessed->setObjectName(QStringLiteral("txtUnProcessed"));
    txtUnProcessed->setGeometry(twips(120, 2880, 9135, 2535));
    txtUnProcessed->setReadOnly(true);
    txtUnProcessed->setFont(designFont(fonts::Mono, 9));
    txtUnProcessed->setStyleSheet(QStringLiteral("color: #ffffff; background: #000080;"));
    txtUnProcessed->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtUnProcessed->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    chkConvToHex = new QCheckBox(QStringLiteral("Convert to Hex"), this);
    chkConvToHex->setObjectName(QStringLiteral("chkConvToHex"));
    chkConvToHex->setGeometry(twips(7080, 4200, 1575, 375));
    chkConvToHex->hide(); // it lies under the receive log and acts on nothing

    Label6 = label(nullptr, QStringLiteral("Send text  (Ctrl  C or Esc for TNC Command mode):"),
                   twips(120, 5595, 3855, 375));
    Label6->setObjectName(QStringLiteral("Label6"));
    txtSent = new QLineEdit(this);
    txtSent->setObjectName(QStringLiteral("txtSent"));
    txtSent->setGeometry(twips(4080, 5520, 4575, 315 + 60));
    txtSent->setFont(designFont(fonts::Sans, 9, true));
    Command3 = new QPushButton(QStringLiteral("&Spot Last"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twips(8760, 5440, 615, 495));
    Command3->setFont(designFont(fonts::Sans, 6.75));
    Command3->setAutoDefault(false);

    // Each group's options exclude each other within their frame only.
    auto group = [this](std::initializer_list<QRadioButton *> options) {
        // The groups are children of the dialog and live as long as it does.
        auto *g = new QButtonGroup(this);
        for (QRadioButton *o : options)
            g->addButton(o);
    };
    group({optBaud12, optBaud24, optBaud48, optBaud96, optBaud144, optBaud192});
    group({optParityOdd, optParityNone, optParityEven});
    group({optData7, optData8});
    group({optStop1, optStop2});
    group({optPowerNone, optPowerRTS, optPowerDTR});
    group({Option1, Option2, Option3, Option4});
    group({OptList, OptBand});
    // The ten port options form one group, so only one port can be ticked.
    auto *ports = new QButtonGroup(this);
    for (QRadioButton *o : optComm)
        ports->addButton(o);
}

void PacketSpotfrm::wire()
{
    // A change of the log only schedules a refresh; refreshLog reads the log later.
    connect(&m_service, &SpotService::logChanged, this, &PacketSpotfrm::scheduleLogRefresh);
    connect(&m_service, &SpotService::logScrollToEnd, this, [this] {
        // The flag makes the next refresh scroll to the end even when the text is unchanged.
        m_logScroll = true;
        scheduleLogRefresh();
    });
    connect(&m_service, &SpotService::listeningChanged, Label4, &QWidget::setVisible);
    connect(Command1, &QPushButton::clicked, this, &PacketSpotfrm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PacketSpotfrm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &PacketSpotfrm::Command3_Click);
    connect(cmdDone, &QPushButton::clicked, this, &PacketSpotfrm::cmdDone_Click);
    // itemClicked comes from a mouse click, so moving through the list by keyboard does not change
    // the source.
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { List1_Click(List1->row(item)); });
    connect(chkDX, &QCheckBox::toggled, this, [this](bool on) { m_service.setListDxOnly(on); });
    // Stored as 1 or 0.
    connect(chkConvToHex, &QCheckBox::toggled, this, [this](bool on) { m_service.settings().convToHex = on ? 1 : 0; });
    // OptList's toggle fires both on and off, so ticking Band Map stores false here.
    connect(OptList, &QRadioButton::toggled, this, [this](bool on) { m_service.settings().optList = on; });
    connect(txtHex, &QLineEdit::textChanged, this, [this](const QString &t) { m_service.settings().hexChar = t; });
    connect(txtTelnetHost, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_service.settings().telnetHost = t; });
    connect(txtTelnetPort, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_service.settings().telnetPort = t; });
    connect(txtSent, &QLineEdit::textChanged, this, &PacketSpotfrm::txtSent_Change);
    // findChildren is recursive, so every radio button, the ports included, counts as a serial
    // option except the display pair.
    const QList<QRadioButton *> serial = findChildren<QRadioButton *>();
    for (QRadioButton *o : serial) {
        if (o == OptList || o == OptBand)
            continue;
        // clicked comes only from the user, not from setChecked, so loading the settings does not
        // fire it.
        connect(o, &QRadioButton::clicked, this, &PacketSpotfrm::serialOptionClicked);
    }
    // The window sees the keys before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void PacketSpotfrm::showSettings()
{
    m_settingsLoading = true;
    const SpotSourceSettings &s = m_service.settings();
    // An empty source, or one matching no row, leaves no row selected; if several rows match, the
    // last match is kept.
    List1->clearSelection();
    List1->setCurrentRow(-1);
    for (int i = 0; i < List1->count(); ++i)
        if (!s.SpotSource.isEmpty() && sameText(List1->item(i)->text(), s.SpotSource))
            List1->setCurrentRow(i);
    const SpotSerialChoice &c = s.serial;
    // A port outside 1 to 10 leaves the port options as they were.
    if (c.port >= 1 && c.port <= 10)
        optComm[size_t(c.port - 1)]->setChecked(true);
    auto tick = [](std::initializer_list<std::pair<QRadioButton *, const char *>> options, const QString &value) {
        for (auto [o, v] : options) {
            const bool on = sameText(value, v);
            // Only the matching option and any option already checked are touched. Exclusivity is
            // dropped for a moment so that unchecking the last checked option can leave the group
            // empty; for example, a stored baud of 57600 clears a ticked 9.6k and ticks nothing.
            if (on || o->isChecked()) {
                // A group without a tick is allowed (a baud of the file that
                // matches none).
                o->group()->setExclusive(false);
                o->setChecked(on);
                o->group()->setExclusive(true);
            }
        }
    };
    tick({{optBaud12, "1200"}, {optBaud24, "2400"}, {optBaud48, "4800"}, {optBaud96, "9600"},
          {optBaud144, "14400"}, {optBaud192, "19200"}},
         c.baud);
    tick({{optParityOdd, "O"}, {optParityNone, "N"}, {optParityEven, "E"}}, c.parity);
    tick({{optData7, "7"}, {optData8, "8"}}, c.dataBits);
    tick({{optStop1, "1"}, {optStop2, "2"}}, c.stopBits);
    tick({{optPowerNone, "N"}, {optPowerRTS, "R"}, {optPowerDTR, "D"}}, c.power);
    // The number is compared as text: handshaking 3 ticks Option3, and 0 ticks none.
    tick({{Option1, "1"}, {Option2, "2"}, {Option3, "3"}, {Option4, "4"}}, QString::number(c.handshaking));
    (s.optList ? OptList : OptBand)->setChecked(true);
    chkDX->setChecked(s.listDxOnly);
    chkConvToHex->setChecked(s.convToHex != 0);
    txtHex->setText(s.hexChar);
    txtTelnetHost->setText(s.telnetHost);
    txtTelnetPort->setText(s.telnetPort);
    // Enabling and the prompt read the source from the settings, so they must come after the
    // controls are loaded.
    enableForSource();
    setPromptForSource();
    m_settingsLoading = false;
}

void PacketSpotfrm::enableForSource()
{
    const QString &source = m_service.settings().SpotSource;
    const bool tnc = sameText(source, "TNC");
    const bool telnet = sameText(source, "Telnet");
    const bool agw = sameText(source, "AGW Packet Engine");
    const bool any = tnc || telnet || agw;
    // The serial frames, the hex field and its label are usable only for the TNC.
    for (QWidget *w : {static_cast<QWidget *>(fraPort), static_cast<QWidget *>(fraBaud),
                       static_cast<QWidget *>(fraParity), static_cast<QWidget *>(fraData),
                       static_cast<QWidget *>(fraStop), static_cast<QWidget *>(fraPower),
                       static_cast<QWidget *>(fraHandshaking), static_cast<QWidget *>(txtHex),
                       static_cast<QWidget *>(Label2)})
        w->setEnabled(tnc);
    for (QWidget *w : {static_cast<QWidget *>(txtTelnetHost), static_cast<QWidget *>(txtTelnetPort),
                       static_cast<QWidget *>(Label7), static_cast<QWidget *>(Label3)})
        w->setEnabled(telnet);
    // Shared controls need one of the three known sources; None or any other text disables them.
    for (QWidget *w : {static_cast<QWidget *>(fraDisplay), static_cast<QWidget *>(chkDX),
                       static_cast<QWidget *>(txtSent), static_cast<QWidget *>(Label6),
                       static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)})
        w->setEnabled(any);
    // The Convert to Hex box is disabled whatever the source.
    chkConvToHex->setEnabled(false);
}

void PacketSpotfrm::setPromptForSource()
{
    const QString &source = m_service.settings().SpotSource;
    // For None or an unknown source the prompt keeps its last text.
    if (sameText(source, "TNC"))
        Label6->setText(QStringLiteral("Send text  (Ctrl C or Esc for TNC Command mode):"));
    else if (sameText(source, "AGW Packet Engine"))
        Label6->setText(QStringLiteral("Send text (use : to send cmds such as :C Varnholt or :D)"));
    else if (sameText(source, "Telnet"))
        Label6->setText(QStringLiteral("Type text to send and press enter:"));
}

void PacketSpotfrm::collectSerialChoice()
{
    SpotSerialChoice &c = m_service.settings().serial;
    // With no port ticked, the stored port stays as it was.
    for (int i = 0; i < 10; ++i)
        if (optComm[size_t(i)]->isChecked())
            c.port = i + 1;
    auto pick = [](std::initializer_list<std::pair<QRadioButton *, const char *>> options) {
        for (auto [o, v] : options)
            if (o->isChecked())
                return QString::fromLatin1(v);
        // An empty group yields an empty string, so, for example, an unticked baud is stored as
        // empty.
        return QString();
    };
    c.baud = pick({{optBaud12, "1200"}, {optBaud24, "2400"}, {optBaud48, "4800"}, {optBaud96, "9600"},
                   {optBaud144, "14400"}, {optBaud192, "19200"}});
    c.parity = pick({{optParityOdd, "O"}, {optParityNone, "N"}, {optParityEven, "E"}});
    c.dataBits = pick({{optData7, "7"}, {optData8, "8"}});
    c.stopBits = pick({{optStop1, "1"}, {optStop2, "2"}});
    c.power = pick({{optPowerNone, "N"}, {optPowerRTS, "R"}, {optPowerDTR, "D"}});
    const QString hs = pick({{Option1, "1"}, {Option2, "2"}, {Option3, "3"}, {Option4, "4"}});
    // When no handshaking option is ticked, the stored number is kept.
    if (!hs.isEmpty())
        c.handshaking = hs.toInt();
}

void PacketSpotfrm::serialOptionClicked()
{
    if (m_settingsLoading)
        return;
    collectSerialChoice();
    // Every change of a serial option closes the port; the new settings take effect only at the
    // next Open Port.
    Command2_Click();
}

void PacketSpotfrm::scheduleLogRefresh()
{
    // A burst of received lines updates the log once, after a short while,
    // instead of once a line.
    if (m_logDirty)
        return;
    // While the flag is set, further changes add no timers; the single refresh reads whatever the
    // log holds when it runs.
    m_logDirty = true;
    QTimer::singleShot(LogRefreshMs, this, &PacketSpotfrm::refreshLog);
}

void PacketSpotfrm::refreshLog()
{
    // The flag is cleared first, so a change made during the refresh schedules a new one.
    m_logDirty = false;
    const QString &log = m_service.receiveLog();
    if (log != m_shownLog) {
        // Only the change is applied: lines added at the end and the part a
        // trim cut from the start.
        const LogViewUpdate u = planLogView(m_shownLog, log);
        // When planLogView cannot express the change as a trim plus an append, the whole text is
        // replaced.
        if (u.reset) {
            txtUnProcessed->setPlainText(u.text);
        } else {
            QTextCursor c(txtUnProcessed->document());
            if (u.dropShown > 0) {
                // The first dropShown characters are removed, matching what a trim cut from the
                // start of the log.
                c.setPosition(0);
                c.setPosition(u.dropShown, QTextCursor::KeepAnchor);
                c.removeSelectedText();
            }
            if (!u.append.isEmpty()) {
                c.movePosition(QTextCursor::End);
                c.insertText(u.append);
            }
        }
        // The shown copy is the base for the next comparison; any change scrolls the view to the
        // end.
        m_shownLog = log;
        m_logScroll = true;
    }
    if (m_logScroll) {
        m_logScroll = false;
        QScrollBar *bar = txtUnProcessed->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void PacketSpotfrm::Command1_Click()
{
    // The choice is gathered first so that the port opens with the options as they are ticked now.
    collectSerialChoice();
    m_service.openPort();
    // The send field takes the focus only when the open left the service listening.
    if (m_service.listening() && isVisible() && txtSent->isEnabled())
        txtSent->setFocus();
}

void PacketSpotfrm::Command2_Click() { m_service.closePort(); }

void PacketSpotfrm::Command3_Click()
{
    // The field reads "DX Frequency in kHz " followed by the last logged call, or nothing when no
    // hook is given.
    txtSent->setText(QStringLiteral("DX Frequency in kHz ") + (m_lastLoggedCall ? m_lastLoggedCall() : QString()));
    // The text is set even when the field is disabled; only the focus and selection are skipped.
    if (!txtSent->isEnabled())
        return;
    txtSent->setFocus();
    // Start 3 and length 16 select exactly "Frequency in kHz", so typing a number replaces it and
    // leaves "DX", the number and the call.
    txtSent->setSelection(3, 16);
}

void PacketSpotfrm::cmdDone_Click()
{
    // The serial choice is saved before done, so it is kept even if the port was never opened.
    collectSerialChoice();
    m_service.done();
    hide();
}

void PacketSpotfrm::List1_Click(int row)
{
    if (row < 0 || row >= List1->count())
        return;
    // The flag is raised around unticking List DX Only, which then also calls setListDxOnly(false)
    // through its toggled signal.
    m_settingsLoading = true;
    chkDX->setChecked(false);
    m_settingsLoading = false;
    m_service.chooseSource(List1->item(row)->text());
    // After chooseSource the controls are reloaded, enabled and prompted for the new source.
    showSettings();
    // The log is replaced with the chosen source's help text.
    m_service.replaceLog(spotSourceHelp(List1->item(row)->text()));
}

void PacketSpotfrm::txtSent_Enter()
{
    const QString text = txtSent->text();
    // The line is passed to the service as typed, even when empty, and the field is then cleared.
    m_service.sendLine(text);
    txtSent->clear();
}

// Long input to the packet engine goes out in pieces at word breaks, as the
// operator types.
void PacketSpotfrm::txtSent_Change()
{
    const QString text = txtSent->text();
    // This works only while the service polls with the AGW packet engine as its source.
    if (!m_service.polling() || !sameText(m_service.settings().SpotSource, "AGW Packet Engine"))
        return;
    // The field must exceed 70 characters and end in a space: 71 characters ending in a space send
    // 70, without that space.
    if (text.size() <= 70 || !text.endsWith(QLatin1Char(' ')))
        return;
    if (SpotSource *src = m_service.currentSource())
        src->send(text.chopped(1));
    // The field is cleared so the operator goes on typing the next piece.
    txtSent->clear();
}

void PacketSpotfrm::Form_Activate()
{
    const QString &source = m_service.settings().SpotSource;
    // With no source there is nothing to trim or focus.
    if (sameText(source, "None"))
        return;
    // The log is trimmed on each activation and on each show.
    m_service.trimLog();
    if (txtSent->isEnabled())
        txtSent->setFocus();
}

void PacketSpotfrm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the window and activating it both run Form_Activate, so one opening may run it
    // twice.
    Form_Activate();
}

bool PacketSpotfrm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(event);
}

bool PacketSpotfrm::formKeyDown(QKeyEvent *event)
{
    // Esc counts only with no modifier, and C only with Control alone.
    const bool esc = event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
    const bool ctrlC = event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier;
    if (!esc && !ctrlC)
        return false;
    chkDX->setChecked(false);
    // Command1_Click gathers the serial choice and opens the port first, so the character can go
    // out on the port.
    if (!m_service.listening())
        Command1_Click();
    // The TNC's command-mode character, with no Enter needed.
    if (sameText(m_service.settings().SpotSource, "TNC")) {
        auto *tnc = qobject_cast<TncSource *>(m_service.source(QStringLiteral("TNC")));
        // The cast fails when the registered source is not a TncSource, and then no character is
        // sent.
        if (tnc && tnc->sendCommandCharacter(txtHex->text())) {
            if (txtSent->isEnabled())
                txtSent->setFocus();
            // True consumes the key once the character has been sent.
            return true;
        }
    }
    if (txtSent->text().isEmpty() && txtSent->isEnabled())
        txtSent->setFocus();
    // False lets the key go on: in the filter, Esc then meets the send field's or the window's own
    // handling.
    return false;
}

bool PacketSpotfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // formKeyDown runs before any control sees the key.
        if (formKeyDown(key))
            return true;
        if (watched == txtSent) {
            // Enter in the send field sends the line and goes no further.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                txtSent_Enter();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // For the AGW engine, Esc starts a command by inserting the colon; for any other
                // source the key is swallowed.
                if (sameText(m_service.settings().SpotSource, "AGW Packet Engine"))
                    txtSent->insert(QStringLiteral(":"));
                return true;
            }
        } else if (key->key() == Qt::Key_Escape) {
            return true; // Esc does not close the window
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PacketSpotfrm::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself get the same Esc and Ctrl C handling.
    if (formKeyDown(event))
        return;
    if (event->key() == Qt::Key_Escape)
        return; // Esc does not close the window
    QDialog::keyPressEvent(event);
}

} // namespace pal
