/*
 * Builds the WinKey settings dialog as a view over WinKeySetup. Six digit-only fields, a pin group
 * and a mode group write their changes straight into the setup. When the setup emits
 * fieldsChanged, refresh copies its values back into the widgets; m_refreshing stops the radio
 * groups from writing those values back again. The constructor loads the setup with the CW speed
 * before the first refresh. Deleting the window, which closeEvent schedules, unloads it.
 */
#include "keying/ui/frm_win_key.h"

#include "platform/ui/program_fonts.h"
#include "shell/ui/form_scaling.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace pal {

namespace {
QLabel *label(QWidget *parent, const QString &text, double x, double y, double w, double h = 255)
{
    auto *l = new QLabel(text, parent);
    // Only labels taller than 300 twips wrap, so the 450-twip notes can take two lines while
    // captions and status labels at the default 255 stay on one.
    l->setWordWrap(h > 300);
    placeTwips(l, x, y, w, h);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, double x, double y, double w)
{
    auto *b = new QPushButton(text, parent);
    // Every button on this form comes from here, so with auto-default off none of them becomes the
    // default, and Enter in a field clicks no button.
    b->setAutoDefault(false);
    placeTwips(b, x, y, w, 400);
    return b;
}
} // namespace

frmWinKey::frmWinKey(WinKeySetup &setup, const QString &cwSpeed, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral(" WinKey Setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    sizeTwips(this, 7200, 5400);

    struct Row {
        const char *caption;
        const char *note;
    };
    // Rows must follow WinKeySetup::Field order, because row i is later cast to Field(i).
    const Row rows[6] = {
        {"Com Port:", ""},
        {"WPM:", "Up / down arrows from main form change speeds."},
        {"Weight:", "Proportional amount added or subtracted (50 is standard)."},
        {"Lead In:", "Lead in time for transmitter (10 ms increments)."},
        {"Tail:", "Tail time after keying has stopped (10 ms increments)."},
        {"Ratio:", "Ratio of dits to dahs (Range: 33 - 66)."},
    };
    for (int i = 0; i < 6; ++i) {
        // Rows start at 180 twips and are 420 apart, so the sixth row sits at 2280 and its field
        // ends at 2580, above the frames at 2760.
        const double y = 180 + i * 420;
        label(this, QString::fromLatin1(rows[i].caption), 240, y + 30, 1000);
        auto *e = new QLineEdit(this);
        placeTwips(e, 1300, y, 700, 300);
        // Digits and Backspace only.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        // The filter is for focus-out, which calls leaveField for this field.
        e->installEventFilter(this);
        fields[size_t(i)] = e;
        // A note takes a second line when our font runs wider than the
        // design's, centred on its field as a single line is; the room for
        // it reaches a little into the rows around, where the single lines
        // of their notes leave it free.
        label(this, QString::fromLatin1(rows[i].note), 2140, y - 75, 4900, 450);
    }

    auto *pinFrame = new QGroupBox(QStringLiteral("Pin 5 Configuration"), this);
    placeTwips(pinFrame, 240, 2760, 3300, 1440);
    const char *pinNames[4] = {"PTT", "Tone", "P5 Off, P3 Key Out", "P5 Key Out, P3 Off"};
    // Button ids equal array indexes, so the id from idToggled indexes PinValues directly; the
    // mode group below works the same way with ModeValues.
    auto *pinGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        pins[size_t(i)] = new QRadioButton(QString::fromLatin1(pinNames[i]), pinFrame);
        placeTwips(pins[size_t(i)], 160, 260 + i * 280, 3000, 260);
        pinGroup->addButton(pins[size_t(i)], i);
    }
    auto *modeFrame = new QGroupBox(QStringLiteral("Keyer Mode"), this);
    placeTwips(modeFrame, 3720, 2760, 3240, 1440);
    const char *modeNames[4] = {"Iambic A", "Iambic B", "Ultimatic", "Bug Keyer"};
    auto *modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        modes[size_t(i)] = new QRadioButton(QString::fromLatin1(modeNames[i]), modeFrame);
        placeTwips(modes[size_t(i)], 160, 260 + i * 280, 2900, 260);
        modeGroup->addButton(modes[size_t(i)], i);
    }

    label(this, QStringLiteral("WinKey Status:"), 240, 4340, 1400);
    lblOpenStatus = label(this, QString(), 1660, 4340, 1900);
    label(this, QStringLiteral("WinKey Version:"), 3720, 4340, 1500);
    lblVersion = label(this, QString(), 5240, 4340, 1700);

    cmdOpenWinkey = button(this, QStringLiteral("Open"), 240, 4800, 1150);
    cmdCloseWinkey = button(this, QStringLiteral("Close"), 1560, 4800, 1150);
    cmdTest = button(this, QStringLiteral("Test"), 2880, 4800, 1150);
    cmdStop = button(this, QStringLiteral("Stop"), 4200, 4800, 1150);
    cmdDone = button(this, QStringLiteral("&Done"), 5520, 4800, 1440);

    // Scaled to the screen as a window designed for 9600 by 7200 twips.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        // The screen size is converted from pixels to twips before being compared with the
        // reference size.
        ResizeForm(this, pixelsToTwips(g.width(), this), pixelsToTwips(g.height(), this), ReferenceWidthTwips,
                   ReferenceHeightTwips, false, 1.0, fonts::Sans, dialogs);
    }

    for (int i = 0; i < 6; ++i) {
        // textEdited fires only for user edits and not for setText, so refresh cannot write values
        // back through these connections.
        connect(fields[size_t(i)], &QLineEdit::textEdited, this,
                [this, i](const QString &t) { m_setup.setText(WinKeySetup::Field(i), t); });
    }
    connect(pinGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for both the button turning off and the one turning on, so only the
        // newly checked button is passed on.
        if (on && !m_refreshing)
            m_setup.selectPin(WinKeySetup::PinValues[id]);
    });
    connect(modeGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !m_refreshing)
            m_setup.selectMode(WinKeySetup::ModeValues[id]);
    });
    connect(cmdOpenWinkey, &QPushButton::clicked, &m_setup, &WinKeySetup::open);
    connect(cmdCloseWinkey, &QPushButton::clicked, &m_setup, &WinKeySetup::close);
    connect(cmdTest, &QPushButton::clicked, &m_setup, &WinKeySetup::test);
    connect(cmdStop, &QPushButton::clicked, &m_setup, &WinKeySetup::stop);
    // The window hides only when done() returns true; otherwise it stays open.
    connect(cmdDone, &QPushButton::clicked, this, [this] {
        if (m_setup.done())
            hide();
    });
    connect(&m_setup, &WinKeySetup::fieldsChanged, this, &frmWinKey::refresh);
    // Focus moves to Done only while the window is shown.
    connect(&m_setup, &WinKeySetup::focusDone, this, [this] {
        if (isVisible())
            cmdDone->setFocus();
    });

    // The setup is loaded before the first refresh, so the widgets start with the loaded values.
    m_setup.load(cwSpeed);
    refresh();
}

frmWinKey::~frmWinKey()
{
    // This runs when the deleteLater from closeEvent takes effect, or when the parent deletes the
    // window.
    m_setup.unload();
}

void frmWinKey::refresh()
{
    m_refreshing = true;
    for (int i = 0; i < 6; ++i) {
        const QString t = m_setup.text(WinKeySetup::Field(i));
        // setText moves the cursor and clears undo, so a field is only rewritten when its text
        // differs; a field being typed in keeps its cursor.
        if (fields[size_t(i)]->text() != t)
            fields[size_t(i)]->setText(t);
    }
    for (int i = 0; i < 4; ++i) {
        pins[size_t(i)]->setAutoExclusive(false);
        // Each button is checked exactly when its value matches the setup's current value;
        // m_refreshing keeps the resulting toggles from reaching the setup.
        pins[size_t(i)]->setChecked(WinKeySetup::PinValues[i] == m_setup.WKPinConfig);
        pins[size_t(i)]->setAutoExclusive(true);
        modes[size_t(i)]->setAutoExclusive(false);
        modes[size_t(i)]->setChecked(WinKeySetup::ModeValues[i] == m_setup.WKKeyerMode);
        modes[size_t(i)]->setAutoExclusive(true);
    }
    lblOpenStatus->setText(m_setup.openStatus);
    lblVersion->setText(m_setup.versionText);
    m_refreshing = false;
}

void frmWinKey::closeEvent(QCloseEvent *event)
{
    // The close box unloads the window, and the keyer closes with it. Done
    // only hides it; a window marked to be deleted on close would be deleted
    // at the end of its modal run too, and so close the keyer on Done.
    event->accept();
    // deleteLater, not delete, because the window is still inside its own event handling; the
    // destructor runs afterwards.
    deleteLater();
}

bool frmWinKey::eventFilter(QObject *watched, QEvent *event)
{
    // Focus-out from any of the six fields tells the setup which field was left; all events still
    // pass on to QDialog.
    if (event->type() == QEvent::FocusOut) {
        for (int i = 0; i < 6; ++i) {
            if (watched == fields[size_t(i)])
                m_setup.leaveField(WinKeySetup::Field(i));
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pal
