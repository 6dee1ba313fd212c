/*
 * A tool dialog for tuning the radio, with 16 band buttons, six mode buttons, a frequency box with
 * Go, ten step buttons, and scan controls with a choice of step. Band, step, Go and scan ticks all
 * change the frequency by setting the box's text and calling go. go parses the text with decideGo
 * and calls the controller's ChangeFrequency, unless the rig type says rig control is off. A
 * scheduler timer, started in the constructor and cancelled in the destructor, drives the scan. An
 * event filter on the dialog and its children stops a scan on any typed key, turns Enter in the
 * frequency box into Go, and filters what the text boxes accept.
 */
#include "rig/ui/frm_rig_tune.h"

#include "rig/rig_controller.h"
#include "rig/rig_tune.h"
#include "rig/ui/rig_window_scaling.h"
#include "shell/ui/form_scaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace pal {

using namespace rig;

frmRigTune::frmRigTune(RigController &rig, Scheduler &scheduler, std::function<QString()> rigType,
                       QWidget *parent)
    : QDialog(parent, Qt::Tool), m_rig(rig), m_scheduler(scheduler), m_rigType(std::move(rigType))
{
    setObjectName(QStringLiteral("frmRigTune"));
    setWindowTitle(QStringLiteral(" Change Frequency and Mode (Ctrl G (Go))"));
    setModal(true);
    build();
    // This call sets the step buttons' enabled state for the box's initial text before any edit
    // happens.
    txtFreq_Change();
    // The handle is kept so the destructor can cancel the tick, whose callback captures this.
    m_timer = m_scheduler.every(ScanIntervalMs, [this] { Timer1_Timer(); });
}

frmRigTune::~frmRigTune()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
}

void frmRigTune::build()
{
    // Laid out for the design font, in twips of the design screen; the
    // first showing scales it to its screen.
    useRigDesignFont(this);
    sizeTwips(this, 4905, 5010);

    for (int i = 0; i < 16; ++i) {
        cmdBand[i] = new QPushButton(QString::fromLatin1(TuneBands[i].caption), this);
        cmdBand[i]->setObjectName(QStringLiteral("cmdBand%1").arg(i));
        // The band buttons form two rows of eight. For example, i = 10 goes to column 2, row 1, at
        // 1290 by 510 twips.
        placeTwips(cmdBand[i], 120 + (i % 8) * 585, 120 + (i / 8) * 390, 555, 360);
        connect(cmdBand[i], &QPushButton::clicked, this, [this, i] { cmdBand_Click(i); });
    }

    int column = 0;
    // `column` is captured by reference, so each call places its button one 780-twip column
    // further right.
    auto modeButton = [&](QPushButton *&b, const char *caption, const char *mode) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QStringLiteral("cmd%1").arg(QLatin1String(mode)));
        placeTwips(b, 120 + column++ * 780, 960, 750, 360);
        const QString m = QString::fromLatin1(mode);
        connect(b, &QPushButton::clicked, this, [this, m] { cmdMode_Click(m); });
    };
    modeButton(cmdCW, "&CW", "CW");
    modeButton(cmdUSB, "&USB", "USB");
    modeButton(cmdLSB, "&LSB", "LSB");
    modeButton(cmdAM, "&AM", "AM");
    modeButton(cmdFM, "&FM", "FM");
    modeButton(cmdRTTY, "&RTTY", "RTTY");

    auto *label1 = new QLabel(QStringLiteral("Frequency in MHz:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(label1, 120, 1470, 1800, 255);
    txtFreq = new QLineEdit(this);
    txtFreq->setObjectName(QStringLiteral("txtFreq"));
    placeTwips(txtFreq, 1980, 1440, 1740, 315);
    Command1 = new QPushButton(QStringLiteral("&Go"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 3840, 1410, 945, 375);

    auto *up = new QLabel(QStringLiteral(" UP"), this);
    up->setObjectName(QStringLiteral("Label2"));
    auto *down = new QLabel(QStringLiteral(" Down"), this);
    down->setObjectName(QStringLiteral("Label3"));
    QFont bold = up->font();
    bold.setBold(true);
    up->setFont(bold);
    down->setFont(bold);
    placeTwips(up, 120, 1935, 720, 255);
    placeTwips(down, 120, 2325, 720, 255);
    const int order[] = {2, 4, 6, 8, 0}; // 1 MHz, 5 KHz, 1 KHz, 100 Hz, 10 Hz
    for (int col = 0; col < 5; ++col) {
        for (int row = 0; row < 2; ++row) {
            // Row 0 sits beside the "UP" label and row 1 beside "Down", so even step indices are
            // up and odd ones down. cmdTune is indexed by step index, not by column. For example,
            // column 1 holds indices 4 and 5.
            const int index = order[col] + row;
            auto *b = new QPushButton(QString::fromLatin1(tuneStep(index).caption), this);
            b->setObjectName(QStringLiteral("cmdTune%1").arg(index));
            cmdTune[index] = b;
            placeTwips(b, 900 + col * 780, 1890 + row * 390, 750, 345);
            connect(b, &QPushButton::clicked, this, [this, index] { cmdTune_Click(index); });
        }
    }

    chkScan = new QCheckBox(QStringLiteral("Scan"), this);
    chkScan->setObjectName(QStringLiteral("chkScan"));
    placeTwips(chkScan, 120, 2790, 900, 270);
    auto *label4 = new QLabel(QStringLiteral("From:"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    placeTwips(label4, 1080, 2805, 600, 255);
    txtFrom = new QLineEdit(QStringLiteral("1.8"), this);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    placeTwips(txtFrom, 1680, 2775, 1140, 315);
    auto *label5 = new QLabel(QStringLiteral("To:"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    placeTwips(label5, 2940, 2805, 390, 255);
    txtTo = new QLineEdit(QStringLiteral("54"), this);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    placeTwips(txtTo, 3360, 2775, 1140, 315);

    auto *frame = new QGroupBox(QStringLiteral("Scan Steps"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    placeTwips(frame, 120, 3210, 4665, 870);
    for (int i = 0; i < 5; ++i) {
        optScanStep[i] = new QRadioButton(QString::fromLatin1(ScanSteps[i].caption), frame);
        // The step choices are laid out three to a row inside the frame.
        placeTwips(optScanStep[i], 120 + (i % 3) * 1500, 285 + (i / 3) * 285, 1440, 270);
    }
    // The same default step is what Timer1_Timer uses if no choice is checked.
    optScanStep[DefaultScanStep]->setChecked(true);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setWordWrap(true);
    lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblStatus, 120, 4140, 4665, 390);

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    placeTwips(cmdDone, 1830, 4575, 1245, 375);

    connect(Command1, &QPushButton::clicked, this, &frmRigTune::Command1_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmRigTune::cmdDone_Click);
    connect(chkScan, &QCheckBox::clicked, this, &frmRigTune::chkScan_Click);
    connect(txtFreq, &QLineEdit::textChanged, this, &frmRigTune::txtFreq_Change);

    // The panel sees every key before its controls: the scan stop and the
    // text boxes' key filter.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
    // No default button: Enter in the frequency box is "&Go" by itself.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
}

void frmRigTune::showEvent(QShowEvent *event)
{
    if (!m_placed) {
        m_placed = true;
        // Scaled to its screen and centred on it; the control fonts follow
        // the screen's width, at most 1.5 times.
        scaleRigWindow(this, false);
    }
    QDialog::showEvent(event);
}

bool frmRigTune::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Keys that produce no text, such as arrows, pass through, as do Tab and Backtab. Only typed
    // keys stop a scan.
    if (text.isEmpty() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return QDialog::eventFilter(watched, event); // moves the focus: not a typed key
    if (chkScan->isChecked()) {
        // setChecked does not emit clicked, so chkScan_Click is called by hand to keep its
        // follow-up.
        chkScan->setChecked(false);
        chkScan_Click();
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter in the frequency box sends the frequency. Focus and the cursor go back to the end of
    // the box so typing can go on.
    if (watched == txtFreq && enter) {
        Command1_Click();
        txtFreq->setFocus();
        txtFreq->end(false);
        return true;
    }
    if (watched == txtFreq || watched == txtFrom || watched == txtTo) {
        // Enter in From or To is swallowed. If any character of the key's text fails
        // tuneKeyPasses, the whole key is swallowed.
        if (enter)
            return true;
        for (QChar c : text)
            if (!tuneKeyPasses(c))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmRigTune::txtFreq_Change()
{
    // The step buttons work only when the box holds a number that steppedText can step from.
    const bool number = tuneNumber(txtFreq->text()).has_value();
    for (QPushButton *b : cmdTune)
        b->setEnabled(number);
}

void frmRigTune::go(bool fromScan)
{
    const GoDecision d = decideGo(txtFreq->text());
    if (!d.mhz) {
        // During a scan, a refusal is not written, so a bad box does not keep rewriting the status
        // on every tick.
        if (!fromScan)
            lblStatus->setText(d.refusal);
        return;
    }
    // m_rigType may be empty, in which case the check is skipped. When rig control is off, nothing
    // is sent and the status is cleared.
    if (m_rigType && rig::isRigControlOff(m_rigType())) {
        lblStatus->clear();
        return;
    }
    lblStatus->clear();
    m_rig.ChangeFrequency(*d.mhz);
}

void frmRigTune::Command1_Click() { go(false); }

void frmRigTune::cmdBand_Click(int index)
{
    // An index outside the band table is ignored.
    if (index < 0 || index >= int(TuneBands.size()))
        return;
    txtFreq->setText(QString::fromLatin1(TuneBands[index].mhz));
    Command1_Click();
}

void frmRigTune::cmdTune_Click(int index)
{
    // When steppedText gives nothing, the box and the radio are left as they were.
    const std::optional<QString> next = steppedText(txtFreq->text(), index);
    if (!next)
        return;
    txtFreq->setText(*next);
    Command1_Click();
    cmdDone->setFocus();
}

void frmRigTune::cmdMode_Click(const QString &mode)
{
    m_rig.ChangeMode(mode);
    cmdDone->setFocus();
}

void frmRigTune::chkScan_Click()
{
    // Starting a scan with no number in the box makes the scan begin at the From value.
    if (chkScan->isChecked() && !tuneNumber(txtFreq->text()))
        txtFreq->setText(txtFrom->text());
    Command1->setFocus();
}

void frmRigTune::Timer1_Timer()
{
    if (!chkScan->isChecked())
        return;
    // The radio is still taking the last change: this tick waits for it.
    if (m_rig.commandsPending())
        return;
    float step = ScanSteps[DefaultScanStep].mhz;
    // If no step choice is checked, the default step is used. Otherwise the checked choice gives
    // the step.
    for (int i = 0; i < int(optScanStep.size()); ++i)
        if (optScanStep[i]->isChecked())
            step = ScanSteps[i].mhz;
    const std::optional<QString> next = nextScanText(txtFreq->text(), txtFrom->text(), txtTo->text(), step);
    // When nextScanText gives nothing, this tick leaves the box and the radio unchanged.
    if (!next)
        return;
    txtFreq->setText(*next);
    go(true);
}

// The window is hidden, then the dialog is closed with Accepted.
void frmRigTune::cmdDone_Click() { hide(); done(QDialog::Accepted); }

} // namespace pal
