#include "rig/ui/rig_controlfrm.h"

#include "platform/dialogs.h"
#include "rig/rig_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pal {

using namespace rig;

namespace {

const QString NoResponse = QStringLiteral("No Response");

QRadioButton *radio(QWidget *box, QLayout *layout, const QString &caption)
{
    auto *b = new QRadioButton(caption, box);
    layout->addWidget(b);
    return b;
}

} // namespace

RigControlfrm::RigControlfrm(RigController &rig, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_rig(rig), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RigControlfrm"));
    setWindowTitle(QStringLiteral(" Rig Interface Setup"));
    build();

    m_settingsLoading = true;
    m_rig.ensureLoaded();
    m_settingsLoading = false;
    showSettings();
    Label10->setVisible(m_rig.settings().RigType == QLatin1String("Icom"));
    // The stored mode choice, taken like a click on it, forgets the mode.
    if (m_rig.settingsFileRead() && !m_rig.isPolling())
        lblMode->setText(NoResponse);

    connect(&m_rig, &RigController::pollingStarted, this, [this] {
        lblMode->setText(NoResponse);
        lblFreq->setText(NoResponse);
    });
    connect(&m_rig, &RigController::pollingStopped, this, [this] {
        lblMode->clear();
        lblFreq->clear();
        lblUnProcess->clear();
    });
    connect(&m_rig, &RigController::pollingChanged, this, [this](bool on) {
        Command2->setEnabled(on);
        Label2->setVisible(on);
    });
    connect(&m_rig, &RigController::modeForgotten, this, [this] { lblMode->setText(NoResponse); });
    connect(&m_rig, &RigController::replyReceived, this, &RigControlfrm::showReply);
    connect(&m_rig, &RigController::settingsChanged, this, &RigControlfrm::showSettings);
    connect(&m_rig, &RigController::showWindowRequested, this, [this] {
        show();
        raise();
        activateWindow();
    });
    Command2->setEnabled(m_rig.isPolling());
    Label2->setVisible(m_rig.isPolling());
}

void RigControlfrm::build()
{
    auto *top = new QGridLayout(this);

    // Radio list and the notes.
    auto *listBox = new QVBoxLayout;
    listBox->addWidget(new QLabel(QStringLiteral("Select Rig:"), this));
    List1 = new QListWidget(this);
    List1->addItems(radioTypeNames());
    listBox->addWidget(List1, 1);
    Label10 = new QLabel(icomNoteText(), this);
    Label10->setWordWrap(true);
    Label10->hide();
    listBox->addWidget(Label10);
    top->addLayout(listBox, 0, 0, 3, 1);

    auto group = [this](const QString &caption, QBoxLayout *layout) {
        auto *box = new QGroupBox(caption, this);
        box->setLayout(layout);
        return box;
    };

    // Serial options.
    auto *baudLayout = new QGridLayout;
    auto *baudBox = new QGroupBox(QStringLiteral("Baud Rate (k):"), this);
    baudBox->setLayout(baudLayout);
    const QStringList baudCaptions = {"1.2", "2.4", "4.8", "9.6", "14.4", "19.2", "28.8", "38.4", "56"};
    for (int i = 0; i < baudCaptions.size(); ++i) {
        auto *b = new QRadioButton(baudCaptions.at(i), baudBox);
        baudLayout->addWidget(b, i / 3, i % 3);
        optBaud.push_back(b);
    }
    auto *parityLayout = new QHBoxLayout;
    auto *parityBox = group(QStringLiteral("Parity:"), parityLayout);
    optParityOdd = radio(parityBox, parityLayout, QStringLiteral("Odd"));
    optParityNone = radio(parityBox, parityLayout, QStringLiteral("None"));
    optParityEven = radio(parityBox, parityLayout, QStringLiteral("Even"));
    auto *dataLayout = new QHBoxLayout;
    auto *dataBox = group(QStringLiteral("Data Bits:"), dataLayout);
    optData7 = radio(dataBox, dataLayout, QStringLiteral("7"));
    optData8 = radio(dataBox, dataLayout, QStringLiteral("8"));
    auto *stopLayout = new QHBoxLayout;
    auto *stopBox = group(QStringLiteral("Stop Bits:"), stopLayout);
    optStop1 = radio(stopBox, stopLayout, QStringLiteral("1"));
    optStop2 = radio(stopBox, stopLayout, QStringLiteral("2"));

    auto *commLayout = new QGridLayout;
    auto *commBox = new QGroupBox(QStringLiteral("Comm Port:"), this);
    commBox->setLayout(commLayout);
    for (int i = 0; i < CommPortCount; ++i) {
        auto *b = new QRadioButton(QString::number(i + 1), commBox);
        commLayout->addWidget(b, i / 5, i % 5);
        optComm.push_back(b);
    }
    cboDevice = new QComboBox(commBox);
    cboDevice->setEditable(true);
    cboDevice->setToolTip(QStringLiteral("The device of the chosen port: pick one or type its path."));
    commLayout->addWidget(new QLabel(QStringLiteral("Device:"), commBox), 2, 0);
    commLayout->addWidget(cboDevice, 2, 1, 1, 4);

    auto *powerLayout = new QHBoxLayout;
    auto *powerBox = group(QStringLiteral("Connection Power:"), powerLayout);
    optPowerNone = radio(powerBox, powerLayout, QStringLiteral("None"));
    optPowerRTS = radio(powerBox, powerLayout, QStringLiteral("RTS"));
    optPowerDTR = radio(powerBox, powerLayout, QStringLiteral("DTR"));
    auto *pollLayout = new QHBoxLayout;
    auto *pollBox = group(QStringLiteral("Radio Polling Rate:"), pollLayout);
    optPollFast = radio(pollBox, pollLayout, QStringLiteral("100 ms"));
    optPollMed = radio(pollBox, pollLayout, QStringLiteral("500 ms"));
    optPollSlow = radio(pollBox, pollLayout, QStringLiteral("2 Sec"));
    optReallySlow = radio(pollBox, pollLayout, QStringLiteral("10 Sec"));

    auto *serial = new QGridLayout;
    serial->addWidget(baudBox, 0, 0, 1, 3);
    serial->addWidget(parityBox, 1, 0);
    serial->addWidget(dataBox, 1, 1);
    serial->addWidget(stopBox, 1, 2);
    serial->addWidget(commBox, 2, 0, 1, 3);
    serial->addWidget(powerBox, 3, 0, 1, 2);
    serial->addWidget(pollBox, 4, 0, 1, 3);
    top->addLayout(serial, 0, 1);

    // Poll strings and what is done with the answers.
    auto *strings = new QGridLayout;
    strings->addWidget(new QLabel(QStringLiteral("String to read frequency:"), this), 0, 0);
    txtFreq = new QLineEdit(this);
    strings->addWidget(txtFreq, 0, 1);
    strings->addWidget(new QLabel(QStringLiteral("String to read mode:"), this), 1, 0);
    txtMode = new QLineEdit(this);
    strings->addWidget(txtMode, 1, 1);
    chkConvToHex = new QCheckBox(QStringLiteral("Convert to Hex"), this);
    ChkConvHex = new QCheckBox(QStringLiteral("Convert from Hex"), this);
    chkFrequency = new QCheckBox(QStringLiteral("Use Frequency"), this);
    strings->addWidget(chkConvToHex, 2, 0);
    strings->addWidget(ChkConvHex, 2, 1);
    strings->addWidget(chkFrequency, 3, 0);
    auto *modeByLayout = new QHBoxLayout;
    auto *modeByBox = group(QStringLiteral("Mode by:"), modeByLayout);
    OptRig = radio(modeByBox, modeByLayout, QStringLiteral("Rig"));
    OptFreq = radio(modeByBox, modeByLayout, QStringLiteral("Frequency"));
    OptDont = radio(modeByBox, modeByLayout, QStringLiteral("Don't Use"));
    strings->addWidget(modeByBox, 4, 0, 1, 2);
    lblPegasusFolder = new QLabel(QStringLiteral("Pegasus folder:"), this);
    txtPegasusFolder = new QLineEdit(this);
    strings->addWidget(lblPegasusFolder, 5, 0);
    strings->addWidget(txtPegasusFolder, 5, 1);
    connect(txtPegasusFolder, &QLineEdit::editingFinished, this, [this] {
        const QString folder = txtPegasusFolder->text().trimmed();
        if (!folder.isEmpty() && folder != m_rig.pegasusFolder())
            m_rig.setPegasusFolder(folder);
    });
    top->addLayout(strings, 1, 1);

    // What the radio answers.
    auto *answers = new QGridLayout;
    answers->addWidget(new QLabel(QStringLiteral("Frequency:"), this), 0, 0);
    lblFreq = new QLabel(this);
    lblFreq->setObjectName(QStringLiteral("lblFreq"));
    lblFreq->setMinimumWidth(90);
    answers->addWidget(lblFreq, 0, 1);
    answers->addWidget(new QLabel(QStringLiteral("Mode:"), this), 1, 0);
    lblMode = new QLabel(this);
    answers->addWidget(lblMode, 1, 1);
    answers->addWidget(new QLabel(QStringLiteral("Should be PH or CW"), this), 1, 2);
    Label2 = new QLabel(QStringLiteral("Polling Rig"), this);
    Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label2->hide();
    answers->addWidget(Label2, 0, 2);
    answers->addWidget(new QLabel(QStringLiteral("Unprocessed data returned:"), this), 2, 0, 1, 3);
    lblUnProcess = new QLabel(this);
    lblUnProcess->setFrameShape(QFrame::StyledPanel);
    lblUnProcess->setWordWrap(true);
    lblUnProcess->setTextFormat(Qt::PlainText);
    lblUnProcess->setMinimumHeight(40);
    answers->addWidget(lblUnProcess, 3, 0, 1, 3);
    top->addLayout(answers, 2, 1);

    auto *help = new QLabel(
        QStringLiteral("Choose your radio, the port and its settings, and click Test. If your interface needs "
                       "power from the port, choose RTS or DTR. While the radio is polled, the logging window "
                       "follows its band and mode.\n\nA right click on a spot of the band map tunes the radio; "
                       "Change Frequency lets you try it. A radio not in the list can be tried with Other: type "
                       "its own commands and read its answers under Unprocessed data returned."),
        this);
    help->setWordWrap(true);
    top->addWidget(help, 3, 0, 1, 2);

    auto *buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Test"), this);
    Command2 = new QPushButton(QStringLiteral("End Test"), this);
    Command3 = new QPushButton(QStringLiteral("Change Frequency"), this);
    Command4 = new QPushButton(QStringLiteral("Copy unprocessed data to clipboard"), this);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    for (QPushButton *b : {Command1, Command2, Command3, Command4, cmdDone})
        buttons->addWidget(b);
    top->addLayout(buttons, 4, 0, 1, 2);
    Command2->setEnabled(false);

    // Handlers.
    connect(Command1, &QPushButton::clicked, this, &RigControlfrm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &RigControlfrm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &RigControlfrm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &RigControlfrm::Command4_Click);
    connect(cmdDone, &QPushButton::clicked, this, &RigControlfrm::cmdDone_Click);
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_settingsLoading)
            List1_Click();
    });
    std::vector<QRadioButton *> options = optBaud;
    options.insert(options.end(), optComm.begin(), optComm.end());
    for (QRadioButton *b : {optParityOdd, optParityNone, optParityEven, optData7, optData8, optStop1, optStop2,
                            optPowerNone, optPowerRTS, optPowerDTR, optPollFast, optPollMed, optPollSlow,
                            optReallySlow})
        options.push_back(b);
    for (QRadioButton *b : options)
        connect(b, &QRadioButton::clicked, this, &RigControlfrm::optionChosen);
    const std::pair<QRadioButton *, int> modeBy[] = {{OptRig, 1}, {OptFreq, 2}, {OptDont, 3}};
    for (const auto &[button, value] : modeBy)
        connect(button, &QRadioButton::clicked, this, [this, value = value] { m_rig.setModeBy(value); });
    connect(txtFreq, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_settingsLoading)
            m_rig.settings().FreqPollText = t;
    });
    connect(txtMode, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_settingsLoading)
            m_rig.settings().ModePollText = t;
    });
    txtFreq->installEventFilter(this);
    txtMode->installEventFilter(this);
    connect(chkConvToHex, &QCheckBox::toggled, this, [this](bool on) {
        ChkConvHex->setChecked(on);
        if (!m_settingsLoading)
            m_rig.settings().ConvertToHex = on ? 1 : 0;
    });
    connect(chkFrequency, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_settingsLoading)
            m_rig.settings().UseFrequency = on ? 1 : 0;
    });
    connect(cboDevice->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString device = cboDevice->currentText().trimmed();
        if (device.isEmpty() || device == m_rig.portDevice())
            return;
        QString error;
        if (!m_rig.setPortDevice(device, &error))
            m_dialogs.message(error, QStringLiteral(" Rig Interface Setup"), Dialogs::Buttons::Ok,
                              Dialogs::Icon::Warning);
        m_rig.Command2_Click();
        showDevice();
    });
    connect(cboDevice, &QComboBox::activated, this, [this] { cboDevice->lineEdit()->editingFinished(); });
}

void RigControlfrm::showSettings()
{
    const RigSettingsRecord &s = m_rig.settings();
    m_settingsLoading = true;
    const QStringList bauds = baudValues();
    for (int i = 0; i < int(optBaud.size()); ++i)
        optBaud[i]->setChecked(bauds.at(i) == s.BaudText.trimmed());
    optParityOdd->setChecked(s.ParityLetter == QLatin1String("O"));
    optParityNone->setChecked(s.ParityLetter == QLatin1String("N"));
    optParityEven->setChecked(s.ParityLetter == QLatin1String("E"));
    optData7->setChecked(s.DataBitsText == QLatin1String("7"));
    optData8->setChecked(s.DataBitsText == QLatin1String("8"));
    optStop1->setChecked(s.StopBitsText == QLatin1String("1"));
    optStop2->setChecked(s.StopBitsText == QLatin1String("2"));
    if (s.CommPortNumber >= 1 && s.CommPortNumber <= optComm.size())
        optComm[s.CommPortNumber - 1]->setChecked(true);
    optPowerNone->setChecked(s.PortPower == QLatin1String("N"));
    optPowerRTS->setChecked(s.PortPower == QLatin1String("R"));
    optPowerDTR->setChecked(s.PortPower == QLatin1String("D"));
    optPollFast->setChecked(s.PollRate == QLatin1String("F"));
    optPollMed->setChecked(s.PollRate == QLatin1String("M"));
    optPollSlow->setChecked(s.PollRate == QLatin1String("S"));
    optReallySlow->setChecked(s.PollRate == QLatin1String("R"));
    txtFreq->setText(s.FreqPollText);
    txtMode->setText(s.ModePollText);
    chkConvToHex->setChecked(s.ConvertToHex != 0);
    chkConvToHex->setEnabled(s.RigType == QLatin1String("Other"));
    chkFrequency->setChecked(s.UseFrequency != 0);
    OptRig->setChecked(s.ModeBy == 1);
    OptFreq->setChecked(s.ModeBy == 2);
    OptDont->setChecked(s.ModeBy == 3);
    const int row = int(radioTypeNames().indexOf(s.RigType));
    List1->setCurrentRow(row);
    if (row < 0)
        List1->clearSelection();
    m_settingsLoading = false;
    showDevice();
    showPegasusFolder();
}

void RigControlfrm::showPegasusFolder()
{
    const bool pegasus = m_rig.settings().RigType == QLatin1String("Ten Tec Pegasus");
    lblPegasusFolder->setVisible(pegasus);
    txtPegasusFolder->setVisible(pegasus);
    txtPegasusFolder->setText(m_rig.pegasusFolder());
}

void RigControlfrm::showDevice()
{
    const QString device = m_rig.portDevice();
    QStringList items = presentPorts ? presentPorts() : QStringList();
    if (!items.contains(device))
        items.prepend(device);
    const QSignalBlocker block(cboDevice);
    cboDevice->clear();
    cboDevice->addItems(items);
    cboDevice->setCurrentText(device);
}

void RigControlfrm::List1_Click()
{
    const int row = List1->currentRow();
    if (row < 0)
        return;
    const QString name = List1->item(row)->text();
    m_rig.List1_Click(name);
    Label10->setVisible(rigPreset(*radioTypeFromName(name)).icomNote);
    showPegasusFolder();
}

void RigControlfrm::optionChosen()
{
    RigSettingsRecord &s = m_rig.settings();
    for (int i = 0; i < int(optBaud.size()); ++i)
        if (optBaud[i]->isChecked())
            s.BaudText = baudValues().at(i);
    for (int i = 0; i < int(optComm.size()); ++i)
        if (optComm[i]->isChecked())
            s.CommPortNumber = quint8(i + 1);
    const std::pair<QRadioButton *, const char *> letters[] = {
        {optParityOdd, "O"}, {optParityNone, "N"}, {optParityEven, "E"}};
    for (const auto &[b, l] : letters)
        if (b->isChecked())
            s.ParityLetter = QLatin1String(l);
    if (optData7->isChecked())
        s.DataBitsText = QStringLiteral("7");
    if (optData8->isChecked())
        s.DataBitsText = QStringLiteral("8");
    if (optStop1->isChecked())
        s.StopBitsText = QStringLiteral("1");
    if (optStop2->isChecked())
        s.StopBitsText = QStringLiteral("2");
    const std::pair<QRadioButton *, const char *> power[] = {{optPowerNone, "N"}, {optPowerRTS, "R"}, {optPowerDTR, "D"}};
    for (const auto &[b, l] : power)
        if (b->isChecked())
            s.PortPower = QLatin1String(l);
    const std::pair<QRadioButton *, const char *> rate[] = {
        {optPollFast, "F"}, {optPollMed, "M"}, {optPollSlow, "S"}, {optReallySlow, "R"}};
    for (const auto &[b, l] : rate)
        if (b->isChecked())
            s.PollRate = QLatin1String(l);
    showDevice();
    m_rig.Command2_Click();
}

void RigControlfrm::showReply(const QByteArray &raw)
{
    if (!isVisible())
        return;
    const RigReading &r = m_rig.reading();
    if (r.RigFrequency > 0)
        lblFreq->setText(formatRigFrequency(r.RigFrequency));
    lblMode->setText(r.RigModeText);
    lblUnProcess->setText(ChkConvHex->isChecked() ? BytesToHexText(raw) : BytesToText(raw));
}

void RigControlfrm::Command1_Click() { m_rig.Command1_Click(); }

void RigControlfrm::Command2_Click() { m_rig.Command2_Click(); }

void RigControlfrm::Command3_Click()
{
    if (m_rig.isPolling()) {
        if (openFrequencyTest)
            openFrequencyTest();
        return;
    }
    const QString text = QStringLiteral("You must be polling your rig to test this function.  Please select your "
                                        "rig type and click the Test command button.");
    m_dialogs.message(text, QStringLiteral("You must be polling your rig to test this function."),
                      Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void RigControlfrm::Command4_Click()
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(lblUnProcess->text());
    cmdDone->setFocus();
}

void RigControlfrm::cmdDone_Click()
{
    m_rig.cmdDone_Click();
    hide();
}

bool RigControlfrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == txtFreq || watched == txtMode))
        m_rig.Command2_Click();
    return QWidget::eventFilter(watched, event);
}

void RigControlfrm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Centred in the work area of the screen.
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        resize(sizeHint().boundedTo(area.size()));
        move(area.center() - rect().center());
    }
}

} // namespace pal
