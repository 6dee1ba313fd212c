#include "rig/ui/frm_frequency_test.h"

#include "rig/frequency_test.h"
#include "rig/rig_controller.h"
#include "rig/rig_numbers.h"
#include "rig/rig_tune.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pal {

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

frmFrequencyTest::frmFrequencyTest(RigController &rig, QWidget *parent) : QDialog(parent), m_rig(rig)
{
    setObjectName(QStringLiteral("frmFrequencyTest"));
    setWindowTitle(QStringLiteral("Test Change Frequency Function"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note(QStringLiteral("Please use the text box below to enter a complete command to send to "
                                          "your radio.  The default example is the command used for Kenwood "
                                          "radios."),
                           this));
    layout->addWidget(note(QStringLiteral("If your radio requires a hexidecimal format, please enter in the format "
                                          "of XX XX XX (using spaces between each two digits) and click the "
                                          "Convert to Hex check box below."),
                           this));
    auto *rawRow = new QGridLayout;
    Text1 = new QLineEdit(QStringLiteral("FA00028475000;"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1 = new QPushButton(QStringLiteral("Send"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Check1 = new QCheckBox(QStringLiteral("Convert to Hex"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    rawRow->addWidget(Text1, 0, 0);
    rawRow->addWidget(Command1, 0, 1);
    rawRow->addWidget(Check1, 1, 0);
    layout->addLayout(rawRow);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);

    layout->addWidget(note(QStringLiteral("Most Elecrafts, Icoms, Kenwoods and Yaesus are now supported. For any "
                                          "supported radio, you should be able to enter a frequency in Mhz, click "
                                          "send and your radio should switch to the specified frequency."),
                           this));
    auto *freqRow = new QGridLayout;
    Text2 = new QLineEdit(QStringLiteral("28.475"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command2 = new QPushButton(QStringLiteral("Send"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    freqRow->addWidget(Text2, 0, 0);
    freqRow->addWidget(Command2, 0, 1);
    layout->addLayout(freqRow);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);

    connect(Command1, &QPushButton::clicked, this, &frmFrequencyTest::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmFrequencyTest::Command2_Click);
    setMinimumWidth(420);
}

void frmFrequencyTest::Command1_Click()
{
    const rig::RawCommand cmd = rig::buildRawCommand(Text1->text(), Check1->isChecked());
    if (!cmd.refusal.isEmpty()) {
        lblStatus->setText(cmd.refusal);
        return;
    }
    const Status sent = m_rig.sendRawCommand(cmd.bytes);
    lblStatus->setText(sent.ok() ? QStringLiteral("Sent %1 bytes.").arg(cmd.bytes.size()) : sent.message());
}

void frmFrequencyTest::Command2_Click()
{
    const rig::GoDecision go = rig::decideGo(Text2->text());
    if (!go.mhz) {
        lblStatus->setText(go.refusal);
        return;
    }
    if (!m_rig.isPolling()) {
        lblStatus->setText(QStringLiteral("Nothing sent: the rig is not being polled."));
        return;
    }
    m_rig.ChangeFrequency(*go.mhz);
    lblStatus->setText(QStringLiteral("Frequency %1 MHz sent.").arg(rig::shortMhzText(*go.mhz)));
}

} // namespace pal
