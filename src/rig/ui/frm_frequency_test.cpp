/*
 * Builds a dialog of fixed twip layout with two ways to reach the radio: a hand-typed command in
 * Text1, optionally read as hexadecimal pairs when Check1 is set, and a frequency in MHz in Text2.
 * Command1_Click turns the text into bytes with buildRawCommand and passes them to the rig
 * controller's sendRawCommand. Command2_Click parses the frequency with decideGo and, only while
 * the controller is polling, passes it to ChangeFrequency. Every outcome, whether a refusal, a
 * failure or what was sent, is written to lblStatus. The first showing scales the window to its
 * screen.
 */
#include "rig/ui/frm_frequency_test.h"

#include "rig/frequency_test.h"
#include "rig/rig_controller.h"
#include "rig/rig_numbers.h"
#include "rig/rig_tune.h"
#include "rig/ui/rig_window_scaling.h"
#include "shell/ui/form_scaling.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pal {

namespace {

// The helper builds a word-wrapped, top-left aligned label for the dialog's explanatory text.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

frmFrequencyTest::frmFrequencyTest(RigController &rig, QWidget *parent) : QDialog(parent), m_rig(rig)
{
    setObjectName(QStringLiteral("frmFrequencyTest"));
    setWindowTitle(QStringLiteral("Test Change Frequency Function"));
    setModal(true);
    // Laid out for the design font, in twips of the design screen; the
    // first showing scales it to its screen.
    useRigDesignFont(this);
    // The size and each later placement are given in design twips. scaleRigWindow adjusts them
    // when the window is first shown.
    sizeTwips(this, 6480, 4275);

    placeTwips(note(QStringLiteral("Please use the text box below to enter a complete command to send to your radio.  "
                                   "The default example is the command used for Kenwood radios."),
                    this),
               120, 120, 6240, 645);
    placeTwips(note(QStringLiteral("If your radio requires a hexidecimal format, please enter in the format of XX XX "
                                   "XX (using spaces between each two digits) and click the Convert to Hex check box "
                                   "below."),
                    this),
               120, 810, 6240, 645);
    // The prefilled text is the Kenwood-style frequency command that the first note refers to.
    Text1 = new QLineEdit(QStringLiteral("FA00028475000;"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 120, 1530, 4800, 315);
    Command1 = new QPushButton(QStringLiteral("Send"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 5040, 1500, 1320, 375);
    Check1 = new QCheckBox(QStringLiteral("Convert to Hex"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 120, 1920, 3000, 270);

    auto *rule = new QFrame(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    placeTwips(rule, 120, 2280, 6240, 60);

    placeTwips(note(QStringLiteral("Most Elecrafts, Icoms, Kenwoods and Yaesus are now supported. For any supported "
                                   "radio, you should be able to enter a frequency in Mhz, click send and your radio "
                                   "should switch to the specified frequency."),
                    this),
               120, 2415, 6240, 645);
    Text2 = new QLineEdit(QStringLiteral("28.475"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    placeTwips(Text2, 120, 3135, 4800, 315);
    Command2 = new QPushButton(QStringLiteral("Send"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 5040, 3105, 1320, 375);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblStatus, 120, 3570, 6240, 585);

    connect(Command1, &QPushButton::clicked, this, &frmFrequencyTest::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFrequencyTest::Command2_Click);
}

void frmFrequencyTest::showEvent(QShowEvent *event)
{
    // The guard lets scaling happen only on the first showing. Showing the window again keeps its
    // current size and position.
    if (!m_placed) {
        m_placed = true;
        // Scaled to its screen and centred on it; the control fonts follow
        // the screen's width, at most 1.5 times.
        scaleRigWindow(this, false);
    }
    QDialog::showEvent(event);
}

void frmFrequencyTest::Command1_Click()
{
    const rig::RawCommand cmd = rig::buildRawCommand(Text1->text(), Check1->isChecked());
    // A non-empty refusal from buildRawCommand means nothing goes to the radio, and the reason is
    // shown instead.
    if (!cmd.refusal.isEmpty()) {
        lblStatus->setText(cmd.refusal);
        return;
    }
    const Status sent = m_rig.sendRawCommand(cmd.bytes);
    // On success, the status shows the byte count actually built, which can differ from the typed
    // length when the hex conversion is on. On failure, it shows the controller's message.
    lblStatus->setText(sent.ok() ? QStringLiteral("Sent %1 bytes.").arg(cmd.bytes.size()) : sent.message());
}

void frmFrequencyTest::Command2_Click()
{
    const rig::GoDecision go = rig::decideGo(Text2->text());
    // With no parsed frequency, decideGo's refusal text explains why.
    if (!go.mhz) {
        lblStatus->setText(go.refusal);
        return;
    }
    // A frequency is sent only while the controller is polling. Otherwise the status says nothing
    // was sent.
    if (!m_rig.isPolling()) {
        lblStatus->setText(QStringLiteral("Nothing sent: the rig is not being polled."));
        return;
    }
    m_rig.ChangeFrequency(*go.mhz);
    // The status repeats the parsed value through shortMhzText, not the text as typed.
    lblStatus->setText(QStringLiteral("Frequency %1 MHz sent.").arg(rig::shortMhzText(*go.mhz)));
}

} // namespace pal
