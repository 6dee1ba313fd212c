/*
 * Shows the voice navigation choice and keeps it in the session's preferences. The constructor
 * lays out the labels, the three radio buttons and Done. It connects each button's toggled signal
 * to speak its level, then calls Form_Load, which fills in the work folder and checks the saved
 * level's button. Command1_Click reads the buttons back into VoiceNavLevel, hides the window and
 * saves the preferences.
 */
#include "keying/ui/blind_frm.h"

#include "keying/voice_keyer.h"
#include "shell/session.h"
#include "shell/ui/form_scaling.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace pal {

BlindFrm::BlindFrm(Session &session, VoiceKeyer &voice, QWidget *parent)
    : QDialog(parent), m_session(session), m_voice(voice)
{
    setObjectName(QStringLiteral("BlindFrm"));
    setWindowTitle(QStringLiteral("Voice Navigation Settings"));
    sizeTwips(this, 6600, 5400);
    auto text = [this](const QString &t, double x, double y, double w, double h) {
        auto *l = new QLabel(t, this);
        l->setWordWrap(true);
        placeTwips(l, x, y, w, h);
        return l;
    };
    text(QStringLiteral("Background:"), 120, 120, 2000, 255);
    text(QStringLiteral("Once the wave files are copied and an option is chosen, each data entry field of the "
                        "logging window is named by a recorded voice as it receives the focus."),
         120, 400, 6300, 615);
    text(QStringLiteral("To Enable Voice Navigation:"), 120, 1080, 3000, 255);
    text(QStringLiteral("Choose one of the options below.  Select Off to turn the navigation function off, Call to "
                        "indicate the Call field only and All Data Fields to provide verbal prompts through all the "
                        "data fields."),
         120, 1360, 6300, 855);
    // Left empty here; Form_Load fills it with the working directory.
    Label7 = text(QString(), 120, 2280, 6300, 615);
    auto *frame = new QGroupBox(QStringLiteral("Choose your preferred option:"), this);
    placeTwips(frame, 120, 3000, 6300, 735);
    const char *names[] = {"Off", "Call Only", "All Data Fields"};
    // The buttons share the group box and rely on auto-exclusivity, so checking one unchecks the
    // others. Index i is both the level spoken and the level stored: 0 Off, 1 Call Only, 2 All
    // Data Fields.
    for (int i = 0; i < 3; ++i) {
        Option[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]), frame);
        Option[size_t(i)]->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        placeTwips(Option[size_t(i)], 120 + i * 2000, 300, 1950, 300);
        // A choice made by the operator speaks it; the load's too.
        connect(Option[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                m_voice.speakNavigationLevel(i);
        });
    }
    text(QStringLiteral("Suggestions for supporting visually impaired operators are welcome."), 120, 3840, 6300, 300);
    Command1 = new QPushButton(QStringLiteral("Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 2700, 4560, 1200, 420);
    connect(Command1, &QPushButton::clicked, this, &BlindFrm::Command1_Click);
    // The voice keyer window's rule: control fonts by the width, at most half again.
    ScaleCentredToScreen(this, true, 1.5);
    Form_Load();
}

void BlindFrm::Form_Load()
{
    Label7->setText(QStringLiteral("Put the audio wave files in this program's working directory: ")
                    + QDir::toNativeSeparators(m_session.folders.WorkDir));
    const int level = m_session.prefs.VoiceNavLevel;
    // A saved level outside 0 to 2 leaves every option unchecked and speaks nothing.
    if (level >= 0 && level <= 2) {
        // Re-selecting the same option speaks it again, as a fresh load does.
        Option[size_t(level)]->setChecked(false);
        // An auto-exclusive button that is the checked one ignores setChecked(false). Turning
        // exclusivity off lets it be cleared, so the final setChecked(true) is a real change and
        // emits toggled, which speaks the level.
        Option[size_t(level)]->setAutoExclusive(false);
        Option[size_t(level)]->setChecked(false);
        Option[size_t(level)]->setAutoExclusive(true);
        Option[size_t(level)]->setChecked(true);
    }
}

void BlindFrm::Command1_Click()
{
    // With no option checked the level is 0 (Off). The later test wins, so a checked Option[2]
    // gives 2 even if Option[1] were also checked.
    int level = 0;
    if (Option[1]->isChecked())
        level = 1;
    if (Option[2]->isChecked())
        level = 2;
    m_session.prefs.VoiceNavLevel = quint8(level);
    hide();
    m_session.SaveQsoPrefs();
}

} // namespace pal
