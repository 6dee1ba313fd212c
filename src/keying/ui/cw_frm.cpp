/*
 * Builds the CW keyer settings window and keeps it in step with a CwKeyerSetup. User edits and
 * clicks go straight to the setup's setters, and the setup's fieldsChanged signal calls refresh,
 * which writes the record back into the widgets. Line edits are wired with textEdited, which
 * setText does not emit. The radio buttons and the check box ignore their signals while
 * m_refreshing is set, so refresh never feeds its own values back. Leaving the port, speed,
 * word-space and repeat fields calls the setup's leave methods through eventFilter.
 */
#include "keying/ui/cw_frm.h"

#include "keying/cw_field_rules.h"
#include "keying/cw_keyer_setup.h"
#include "shell/ui/form_scaling.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace pal {

namespace {
QLabel *label(QWidget *parent, const QString &text, double x, double y, double w, double h, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(wrap);
    if (wrap)
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, x, y, w, h);
    return l;
}

// The validator is created with the edit as its parent, so it is deleted with it. A null pattern
// leaves the field unrestricted.
QLineEdit *edit(QWidget *parent, double x, double y, double w, const char *pattern = nullptr)
{
    auto *e = new QLineEdit(parent);
    placeTwips(e, x, y, w, 285);
    if (pattern)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), e));
    return e;
}

QPushButton *button(QWidget *parent, const QString &text, double x, double y, double w, double h = 330)
{
    auto *b = new QPushButton(text, parent);
    // Keeps the button from becoming the dialog's default, which the Return key in a field would
    // otherwise press.
    b->setAutoDefault(false);
    placeTwips(b, x, y, w, h);
    return b;
}

const char *const SetupText =
    "An interface between the computer's serial or parallel port and the transmitter's key line is needed. "
    "Choose the line that keys it under \"Keying Options\".\n"
    "Enter the serial port number, or the address of the parallel port (&H378 is the usual address of the "
    "first printer port).\n"
    "Test sends the F9 message. There is no side tone: let the transceiver make one, and make sure the "
    "frequency is clear.\n"
    "Finally, enter the WPM code speed and any adjustments to the standard word spacing (0 is standard, -8 is "
    "no spacing).  You can adjust your speed on the main form by using the Up / Down arrows. Check the check box "
    "if you would like to see the characters you are sending on the main form.  For the most precise timing, do "
    "not run any other programs, virus software etc. while transmitting.";
const char *const ToUseText =
    "Each text box corresponds to a function key.  Enter the characters you would like to associate with the "
    "function key. From the main logging page, press the appropriate function key each time you wish to send "
    "the string.  A ! in the string enters the contact.";
} // namespace

CWFrm::CWFrm(CwKeyerSetup &setup, QWidget *parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("CW String Selections"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    sizeTwips(this, 8400, 7000);

    // The eleven messages.
    for (int i = 0; i < 11; ++i) {
        // Rows are 330 twips apart: F1 sits at 120 and F11 at 120 + 10 * 330 = 3420.
        const double y = 120 + i * 330;
        label(this, QStringLiteral("F%1").arg(i + 1), 120, y + 20, 420, 255);
        messages[size_t(i)] = edit(this, 540, y, 3300);
    }
    label(this, QStringLiteral("Wildcards are $ for Call, * for RST  # for Num and ^ for County (where applicable)."),
          120, 3800, 3720, 440, true);
    label(this, QStringLiteral("Prosigns"), 120, 4300, 800, 255);
    label(this, QStringLiteral("AR [   SK ]   KN ;   CL \\   BT ="), 920, 4300, 2920, 255);

    // Keying options and their ports.
    const double rx = 3960;
    auto *keying = new QGroupBox(QStringLiteral("Keying Options"), this);
    placeTwips(keying, rx, 60, 4320, 1620);
    const QString names[5] = {QStringLiteral("RTS"), QStringLiteral("DTR"), QStringLiteral("Printer"),
                              QStringLiteral("None"), QStringLiteral("WinKey")};
    const double xs[5] = {120, 900, 1680, 2600, 3380};
    const double ws[5] = {740, 740, 880, 740, 900};
    // The button id is the index into names: 0 RTS, 1 DTR, 2 Printer, 3 None, 4 WinKey. The
    // idToggled handler turns that id into the setup's keying option number.
    auto *optionGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        options[size_t(i)] = new QRadioButton(names[i], keying);
        placeTwips(options[size_t(i)], xs[i], 300, ws[i], 285);
        optionGroup->addButton(options[size_t(i)], i);
    }
    label(keying, QStringLiteral("Serial"), 120, 740, 700, 255);
    Text10 = edit(keying, 840, 720, 600, "[0-9]*");
    label(keying, QStringLiteral("Parallel"), 1680, 740, 860, 255);
    Text14 = edit(keying, 2560, 720, 1000);
    cmdConfWinkey = button(keying, QStringLiteral("Configure Winkey"), 120, 1160, 2000);
    // Stays hidden until refresh shows it, which happens when configureWinkeyVisible is true.
    cmdConfWinkey->setVisible(false);

    // Speed and spacing.
    label(this, QStringLiteral("WPM"), rx, 1800, 800, 255);
    Text11 = edit(this, rx + 1100, 1780, 600, "[0-9]*");
    Command2 = button(this, QStringLiteral("Faster"), rx + 1840, 1760, 1140);
    Command3 = button(this, QStringLiteral("Slower"), rx + 3120, 1760, 1140);
    label(this, QStringLiteral("Up / Down arrows on main form change speed."), rx, 2140, 4320, 240);
    label(this, QStringLiteral("You must be in CW mode."), rx, 2370, 4320, 240);
    label(this, QStringLiteral("Word Space"), rx, 2700, 1100, 255);
    txtSpace = edit(this, rx + 1100, 2680, 600, "[-./0-9]*");
    Command6 = button(this, QStringLiteral("More"), rx + 1840, 2660, 1140);
    Command5 = button(this, QStringLiteral("Less"), rx + 3120, 2660, 1140);
    Check1 = new QCheckBox(QStringLiteral("Display CW text on main form (NA for WinKey)."), this);
    placeTwips(Check1, rx, 3060, 4320, 285);
    label(this, QStringLiteral("Loop (Sec)"), rx, 3420, 1100, 255);
    txtCWLoop = edit(this, rx + 1100, 3400, 600, "[0-9.]*");
    label(this, QStringLiteral("Keyboard"), rx + 2200, 3420, 1000, 255);
    label(this, QStringLiteral("F12"), rx + 3260, 3420, 600, 255);

    // Timing.
    auto *timing = new QGroupBox(QStringLiteral("Timing Options: "), this);
    placeTwips(timing, rx, 3740, 4320, 960);
    optTimer = new QRadioButton(QStringLiteral("Timer"), timing);
    optLoop = new QRadioButton(QStringLiteral("Loop"), timing);
    OptSleep = new QRadioButton(QStringLiteral("Sleep"), timing);
    placeTwips(optTimer, 120, 250, 1000, 285);
    placeTwips(optLoop, 1200, 250, 1000, 285);
    placeTwips(OptSleep, 2280, 250, 1000, 285);
    optTimer->setToolTip(QStringLiteral("Times by Windows System time."));
    OptSleep->setToolTip(QStringLiteral("Times by Windows System time."));
    optLoop->setToolTip(QStringLiteral("Times by a For Next loop."));
    auto *timingGroup = new QButtonGroup(this);
    timingGroup->addButton(optTimer);
    timingGroup->addButton(optLoop);
    timingGroup->addButton(OptSleep);
    lblLoop = label(timing, QStringLiteral("Loop Delay"), 120, 600, 1060, 255);
    txtLoop = edit(timing, 1200, 580, 1400);
    txtLoop->setToolTip(QStringLiteral("Loops per 60 ms"));
    cmdLoopFaster = button(timing, QStringLiteral("F"), 2800, 560, 600);
    cmdLoopSlower = button(timing, QStringLiteral("S"), 3560, 560, 600);
    cmdLoopFaster->setToolTip(QStringLiteral("Speed up CW"));
    cmdLoopSlower->setToolTip(QStringLiteral("Slow Down CW"));
    label(this, QStringLiteral("Timer is the preferred option on most systems. "), rx, 4740, 4320, 240);

    // Instructions, in boxes of their own that scroll when the text is long.
    label(this, QStringLiteral("Setup:"), 120, 5040, 1000, 255);
    label(this, QStringLiteral("To Use:"), 5760, 5040, 1000, 255);
    const std::pair<const char *, std::array<double, 2>> notes[] = {{SetupText, {120, 5520}},
                                                                  {ToUseText, {5760, 2520}}};
    // The boxes are read-only, take no focus and have no horizontal scroll bar, so the text wraps
    // to the box width and scrolls only vertically. The viewport is not filled, so the dialog's
    // background shows behind the text.
    for (const auto &[text, place] : notes) {
        auto *box = new QPlainTextEdit(QString::fromLatin1(text), this);
        box->setReadOnly(true);
        box->setFrameShape(QFrame::NoFrame);
        box->setFocusPolicy(Qt::NoFocus);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->viewport()->setAutoFillBackground(false);
        placeTwips(box, place[0], 5300, place[1], 1160);
    }

    // Buttons.
    Command4 = button(this, QStringLiteral("&Test"), 120, 6540, 1000, 380);
    Label23 = label(this, QStringLiteral("Sending!"), 1240, 6600, 1000, 255);
    Label23->setVisible(false);
    Command7 = button(this, QStringLiteral("Send Code Practice"), 2400, 6540, 2200, 380);
    Command1 = button(this, QStringLiteral("Done"), 7080, 6540, 1200, 380);

    // Fitted to the screen's work area, centred in it.
    ScaleDialogToScreen(this, 2, true);

    // --- behaviour ---
    for (int i = 0; i < 11; ++i) {
        QLineEdit *e = messages[size_t(i)];
        connect(e, &QLineEdit::textEdited, this, [this, e, i](const QString &text) {
            const QString fixed = cwMessageText(text);
            if (fixed != text) {
                // The cursor is shifted by the change in length. For example, a cursor at 6 in a
                // 6-character text that comes back 5 long lands at 5, and qMax keeps it from going
                // below 0. The setup always receives the corrected text.
                const int pos = e->cursorPosition() - int(text.size() - fixed.size());
                e->setText(fixed);
                e->setCursorPosition(qMax(0, pos));
            }
            m_setup.setMessage(i, fixed);
        });
    }
    connect(optionGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Maps the button ids to keying option numbers, so id 4 (WinKey) is stored as 5 and id 3
        // (None) as 0. Only the newly checked button acts, and never during refresh.
        static const int values[5] = {1, 2, 3, 0, 5};
        if (on && !m_refreshing)
            m_setup.setKeyingOption(values[id]);
    });
    // The serial port text goes straight into the record, while the other fields go through the
    // setup's setters.
    connect(Text10, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.record().KeyingPort = t; });
    connect(Text14, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.setParallelAddress(t); });
    connect(Text11, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.setSpeed(t); });
    connect(txtSpace, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.setWordSpace(t); });
    connect(txtCWLoop, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.setRepeat(t); });
    connect(txtLoop, &QLineEdit::textEdited, this, [this](const QString &t) { m_setup.setLoopText(t); });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            m_setup.setEcho(on);
    });
    connect(Command2, &QPushButton::clicked, this, [this] { m_setup.speedUp(); });
    connect(Command3, &QPushButton::clicked, this, [this] { m_setup.speedDown(); });
    connect(Command6, &QPushButton::clicked, this, [this] { m_setup.wordSpaceMore(); });
    connect(Command5, &QPushButton::clicked, this, [this] { m_setup.wordSpaceLess(); });
    const std::pair<QRadioButton *, QString> timings[] = {
        {optTimer, CwTimingTimer}, {optLoop, CwTimingLoop}, {OptSleep, CwTimingSleep}};
    for (const auto &[radio, method] : timings) {
        // method is captured by copy, so each lambda keeps its own timing name after the loop
        // ends.
        connect(radio, &QRadioButton::toggled, this, [this, method = method](bool on) {
            if (on && !m_refreshing)
                m_setup.setTiming(method);
        });
    }
    connect(cmdLoopFaster, &QPushButton::clicked, this, [this] {
        m_setup.loopFaster();
        // After either loop button is clicked, focus moves to Done.
        Command1->setFocus();
    });
    connect(cmdLoopSlower, &QPushButton::clicked, this, [this] {
        m_setup.loopSlower();
        Command1->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, &CWFrm::Command4_Click);
    connect(Command7, &QPushButton::clicked, this, [this] {
        // openCodePractice and openWinKey are optional callbacks. When openCodePractice is empty
        // the click does nothing; when openWinKey is empty the click only moves focus to Done.
        if (openCodePractice)
            openCodePractice();
    });
    connect(cmdConfWinkey, &QPushButton::clicked, this, [this] {
        if (openWinKey)
            openWinKey();
        Command1->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &CWFrm::Command1_Click);
    connect(&m_setup, &CwKeyerSetup::fieldsChanged, this, &CWFrm::refresh);
    // The Sending! label is shown or hidden directly from the setup's test state.
    connect(&m_setup, &CwKeyerSetup::testSendingChanged, Label23, &QLabel::setVisible);

    // Text14 and txtLoop are not filtered, so they have no leave step.
    for (QLineEdit *e : {Text10, Text11, txtSpace, txtCWLoop})
        e->installEventFilter(this);
    // Fills the widgets from the record before the window is first shown.
    refresh();
}

void CWFrm::refresh()
{
    // Raised for the whole refresh, so the setChecked calls below do not send values back to the
    // setup.
    m_refreshing = true;
    CwSettingsRecord &r = m_setup.record();
    auto show = [](QLineEdit *e, const QString &text) {
        // setText is called only when the text differs. That way a field being typed into keeps
        // its cursor and undo history when fieldsChanged comes back from its own edit.
        if (e->text() != text)
            e->setText(text);
    };
    for (int i = 0; i < 11; ++i)
        show(messages[size_t(i)], r.Messages[size_t(i)]);
    show(Text10, r.KeyingPort);
    show(Text14, r.ParallelAddress);
    show(Text11, r.Speed);
    show(txtSpace, r.WordSpace);
    show(txtCWLoop, r.RepeatSeconds);
    show(txtLoop, m_setup.loopText());
    Check1->setChecked(r.EchoOnLogWindow == 1);
    const int option = m_setup.keyingOption();
    // Inverse of the map in the idToggled handler: 1 to 0, 2 to 1, 3 to 2, 5 to 4 and 0 to 3. Any
    // other option gives -1 and leaves the buttons as they were.
    const int index = option == 1 ? 0 : option == 2 ? 1 : option == 3 ? 2 : option == 5 ? 4 : option == 0 ? 3 : -1;
    if (index >= 0)
        options[size_t(index)]->setChecked(true);
    cmdConfWinkey->setVisible(m_setup.configureWinkeyVisible());
    const QString timing = m_setup.timing();
    // Each timing button is set from the timing text, with auto-exclusivity off for the call and
    // on again afterwards.
    for (QRadioButton *b : {optTimer, optLoop, OptSleep}) {
        b->setAutoExclusive(false);
        b->setChecked((b == optTimer && timing == CwTimingTimer) || (b == optLoop && timing == CwTimingLoop)
                      || (b == OptSleep && timing == CwTimingSleep));
        b->setAutoExclusive(true);
    }
    // The loop delay field, its label and the F and S buttons are enabled or disabled together.
    const bool loop = m_setup.loopControlsEnabled();
    for (QWidget *w : {static_cast<QWidget *>(txtLoop), static_cast<QWidget *>(lblLoop),
                       static_cast<QWidget *>(cmdLoopFaster), static_cast<QWidget *>(cmdLoopSlower)})
        w->setEnabled(loop);
    m_refreshing = false;
}

bool CWFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == Text10 || watched == Text11)) {
        auto *e = static_cast<QLineEdit *>(watched);
        // Queued on a zero-delay timer, so the selection is made after the focus change has been
        // handled and the mouse press that gave focus does not clear it.
        QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        // Each of the four filtered fields hands its final text to the setup's matching leave
        // method when it loses focus.
        if (watched == Text10)
            m_setup.leavePort();
        else if (watched == Text11)
            m_setup.leaveSpeed();
        else if (watched == txtSpace)
            m_setup.leaveWordSpace();
        else if (watched == txtCWLoop)
            m_setup.leaveRepeat();
    }
    return QDialog::eventFilter(watched, event);
}

void CWFrm::Command4_Click()
{
    m_setup.test();
    // Focus moves to F1's field only when the window is visible.
    if (isVisible())
        messages[0]->setFocus();
}

void CWFrm::Command1_Click()
{
    // The window stays open when done() returns false.
    if (m_setup.done())
        hide();
}

void CWFrm::closeEvent(QCloseEvent *event)
{
    // The fields are the keyer's settings for the whole run: the window only
    // hides, nothing is lost and nothing is saved.
    event->accept();
}

} // namespace pal
