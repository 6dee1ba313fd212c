/*
 * Builds the voice keyer dialog. Every field edit writes straight into the phone settings of
 * KeyerSettings. The fields are nine wave files with Browse buttons, the F1 repeat time, the PTT
 * serial port, the PTT line radios and the parallel address. Leaving the port or repeat field
 * replaces a bad value, and leaving the port also reopens the PTT port. Done hides the window,
 * strips quotes, saves the settings into the work directory and warns if saving fails. refresh
 * copies the settings back into the widgets, with m_refreshing muting the radio group while it
 * does so.
 */
#include "keying/ui/phone_frm.h"

#include "keying/voice_keyer.h"
#include "platform/dialogs.h"
#include "platform/ui/program_fonts.h"
#include "shell/keyer_settings.h"
#include "shell/ui/form_scaling.h"
#include "shell/valuecodec.h"

#include <QButtonGroup>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace pal {

namespace {
QLabel *label(QWidget *parent, const QString &text, double x, double y, double w, double h, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    // Wrapping is off unless asked for, so one-line captions are cut off rather than spilling to a
    // second line.
    l->setWordWrap(wrap);
    placeTwips(l, x, y, w, h);
    return l;
}

QLabel *heading(QWidget *parent, const QString &text, double x, double y, double w, double h)
{
    QLabel *l = label(parent, text, x, y, w, h);
    // Headings copy the label's own font and only add bold, so they keep the dialog's 8.25-point
    // face.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// How to make and play the messages, beside the function keys.
const QString ToUse =
    QStringLiteral("First, record and save your wave files.  You can use any sound recorder of your desktop "
                   "that saves wave (.wav) files.\n\n"
                   "In the recorder's settings choose an uncompressed (PCM) wave format; mono at 16 bits and "
                   "22,050 samples a second sounds clear and keeps the files small.\n\n"
                   "Connect the line output of your sound card to the audio input of your transceiver.  Start "
                   "with the output level at its lowest setting and raise it gradually so as not to overdrive "
                   "your radio.");
} // namespace

PhoneFrm::PhoneFrm(KeyerSettings &keyer, VoiceKeyer &voice, Dialogs &dialogs, QString workDir, QWidget *parent)
    : QDialog(parent), m_keyer(keyer), m_voice(voice), m_dialogs(dialogs), m_workDir(std::move(workDir))
{
    setObjectName(QStringLiteral("PhoneFrm"));
    setWindowTitle(QStringLiteral(" Phone Wave Selections"));
    setFont(fonts::font(fonts::Sans, 8.25));
    sizeTwips(this, 9000, 6900);

    heading(this, QStringLiteral("Setup:"), 120, 120, 1200, 255);
    QLabel *phoneMode = label(this, QStringLiteral("(You  must be in Phone mode)"), 5040, 120, 3840, 255);
    phoneMode->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(this,
          QStringLiteral("Each wave file corresponds to a function key.  Select the wave file you would like to "
                         "associate with the function key. From the main logging page, key your transmitter and "
                         "press the appropriate function key each time you wish to play a wave file."),
          120, 400, 8760, 640, true);
    for (int i = 0; i < 9; ++i) {
        // Nine rows start at 1080 twips and are 360 apart, so F9 sits at 3960, above the serial
        // port text at 4440.
        const double y = 1080 + i * 360;
        label(this, QStringLiteral("F%1").arg(i + 1), 120, y + 30, 420, 255);
        Text[size_t(i)] = new QLineEdit(this);
        Text[size_t(i)]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        placeTwips(Text[size_t(i)], 600, y, 3360, 300);
        Browse[size_t(i)] = new QPushButton(QStringLiteral("Browse"), this);
        Browse[size_t(i)]->setObjectName(QStringLiteral("Command%1").arg(i + 2));
        placeTwips(Browse[size_t(i)], 4080, y, 840, 300);
        // The index is captured by value, so each Browse button fills its own row.
        connect(Browse[size_t(i)], &QPushButton::clicked, this, [this, i] { browse(i); });
        connect(Text[size_t(i)], &QLineEdit::textEdited, this,
                [this, i](const QString &t) { m_keyer.phone.WaveFiles[size_t(i)] = t; });
    }
    label(this, QStringLiteral("Repeat F1 every (sec.)"), 5040, 1110, 3000, 255);
    txtPHLoop = new QLineEdit(this);
    txtPHLoop->setObjectName(QStringLiteral("txtPHLoop"));
    placeTwips(txtPHLoop, 8160, 1080, 720, 300);
    connect(txtPHLoop, &QLineEdit::textEdited, this, [this](const QString &t) { m_keyer.phone.RepeatSeconds = t; });
    heading(this, QStringLiteral("To Use:"), 5040, 1500, 3840, 255);
    label(this, ToUse, 5040, 1780, 3840, 2480, true)->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const double y0 = 4440;
    label(this,
          QStringLiteral("When playing the wave file, you can either key your transmitter manually, use VOX or an "
                         "interface connected to your PC's serial port.  To use the serial port, please enter the "
                         "valid comm setting (or 0 for none) and select whether you want to use the RTS or DTR line "
                         "to key your radio."),
          120, y0, 4800, 1260, true)
        ->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label(this, QStringLiteral("PTT port"), 5040, y0, 1200, 255);
    Text10 = new QLineEdit(this);
    Text10->setObjectName(QStringLiteral("Text10"));
    placeTwips(Text10, 6360, y0 - 30, 720, 300);
    connect(Text10, &QLineEdit::textEdited, this, [this](const QString &t) { m_keyer.phone.PttPort = t; });
    auto *frame = new QGroupBox(this);
    placeTwips(frame, 5040, y0 + 360, 3840, 840);
    // Button ids 0 to 2 are stored as PttLine, in the order RTS, DTR, Parallel.
    auto *group = new QButtonGroup(this);
    const char *names[] = {"RTS", "DTR", "Parallel"};
    const double optionLefts[] = {120, 1200, 2280};
    for (int i = 0; i < 3; ++i) {
        Option[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]), frame);
        Option[size_t(i)]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        placeTwips(Option[size_t(i)], optionLefts[i], 60, 1080, 300);
        group->addButton(Option[size_t(i)], i);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // refresh's setChecked also fires idToggled, so m_refreshing keeps it from rewriting
        // PttLine.
        if (on && !m_refreshing)
            m_keyer.phone.PttLine = id;
    });
    // The parallel port's address, under its option.
    Text11 = new QLineEdit(this);
    Text11->setObjectName(QStringLiteral("Text11"));
    placeTwips(Text11, 7320, y0 + 810, 1080, 300);
    connect(Text11, &QLineEdit::textEdited, this, [this](const QString &t) { m_keyer.phone.ParallelAddress = t; });
    label(this, QStringLiteral("Caution, RF feedback can damage your PC!"), 120, 5760, 4800, 255);

    Command11 = new QPushButton(QStringLiteral("Test"), this);
    Command11->setObjectName(QStringLiteral("Command11"));
    placeTwips(Command11, 120, 6240, 1200, 420);
    label(this, QStringLiteral("Plays F1 Command"), 1440, 6320, 2400, 255);
    Command1 = new QPushButton(QStringLiteral("Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 7680, 6240, 1200, 420);
    connect(Command11, &QPushButton::clicked, this, &PhoneFrm::Command11_Click);
    connect(Command1, &QPushButton::clicked, this, &PhoneFrm::Command1_Click);

    // These three boxes need the filter for selection on focus, validation on leaving and key
    // screening.
    for (QLineEdit *e : {txtPHLoop, Text10, Text11})
        e->installEventFilter(this);
    // Control fonts by the screen's width, at most half again.
    ScaleCentredToScreen(this, true, 1.5);
    // The first refresh fills the widgets from the settings as loaded.
    refresh();
}

void PhoneFrm::refresh()
{
    // The rollback restores the previous value on every return, so a nested refresh leaves the
    // flag set.
    const QScopedValueRollback<bool> guard(m_refreshing, true);
    const PhoneSettingsRecord &s = m_keyer.phone;
    for (int i = 0; i < 9; ++i)
        Text[size_t(i)]->setText(s.WaveFiles[size_t(i)]);
    txtPHLoop->setText(s.RepeatSeconds);
    Text10->setText(s.PttPort);
    Text11->setText(s.ParallelAddress);
    for (int i = 0; i < 3; ++i)
        Option[size_t(i)]->setChecked(s.PttLine == i);
}

bool PhoneFrm::eventFilter(QObject *watched, QEvent *event)
{
    // All of the port text is selected on entry, so typing replaces it.
    if (event->type() == QEvent::FocusIn && watched == Text10)
        Text10->selectAll();
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or to a popup does not count as leaving the field.
        // Switching windows therefore neither resets the value nor reopens the PTT port.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Text10)
                portLeft();
            else if (watched == txtPHLoop)
                repeatLeft();
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        // Printable keys other than digits and '.' are dropped. Backspace, Delete and arrows have
        // no printable text, so they pass; for example "5" and "." are kept and "a" is swallowed.
        if (watched == txtPHLoop && !t.isEmpty() && t[0].isPrint() && !t[0].isDigit() && t != QLatin1String("."))
            return true; // digits and the point only
        if (watched == Text11 && t == QLatin1String("\"")) // a quote would break wave2.txt
            return true;
        if (watched == Text11 && t.size() == 1 && t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')) {
            Text11->insert(t.toUpper());
            // The key is consumed before the box handles it, so textEdited never fires and the
            // setting is written here.
            m_keyer.phone.ParallelAddress = Text11->text();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PhoneFrm::portLeft()
{
    // A port that is not a number becomes "0", meaning none; for example "COM3" is replaced by "0"
    // before the port is reopened.
    if (!parseNumber(Text10->text().trimmed()))
        Text10->setText(QStringLiteral("0"));
    m_keyer.phone.PttPort = Text10->text();
    m_voice.OpenPttPort();
}

void PhoneFrm::repeatLeft()
{
    // Only numbers from 0 up to but not including 60 are kept; for example "75" or an empty field
    // becomes "0".
    const auto s = parseNumber(txtPHLoop->text().trimmed());
    if (!s || *s < 0 || *s >= 60)
        txtPHLoop->setText(QStringLiteral("0"));
    m_keyer.phone.RepeatSeconds = txtPHLoop->text();
}

void PhoneFrm::Command1_Click()
{
    // The window is hidden first; the cleaning and saving below work on the settings, not on the
    // widgets.
    hide();
    // Quotes would shift every later value of the file.
    PhoneSettingsRecord &s = m_keyer.phone;
    for (QString &w : s.WaveFiles)
        w = w.trimmed().remove(QLatin1Char('"'));
    s.PttPort.remove(QLatin1Char('"'));
    s.RepeatSeconds.remove(QLatin1Char('"'));
    s.ParallelAddress.remove(QLatin1Char('"'));
    // On failure the message names wave2.txt in the work directory with native separators. refresh
    // then runs either way, so the cleaned values show the next time the window opens.
    if (!SavePhoneSettings(m_workDir, s))
        m_dialogs.message(QStringLiteral("The voice keyer settings could not be saved in %1.")
                              .arg(QDir::toNativeSeparators(QDir(m_workDir).filePath(QStringLiteral("wave2.txt")))),
                          QStringLiteral(" Phone Wave Selections"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    refresh();
}

void PhoneFrm::Command11_Click()
{
    m_voice.fKeyPhone(112);
    if (isVisible())
        Command1->setFocus();
}

void PhoneFrm::browse(int index)
{
    // An empty result means the dialog was cancelled: it beeps and leaves the row unchanged.
    const QString path = m_dialogs.openFileName(QStringLiteral("Wave file for F%1").arg(index + 1), m_workDir,
                                                QStringLiteral("(*.wav) (*.wav)"));
    if (path.isEmpty()) {
        m_dialogs.beep();
        return;
    }
    // setText does not emit textEdited, so the setting is written here directly.
    Text[size_t(index)]->setText(path);
    m_keyer.phone.WaveFiles[size_t(index)] = path;
    Command1->setFocus();
}

} // namespace pal
