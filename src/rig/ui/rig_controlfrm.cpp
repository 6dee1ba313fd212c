/*
 * Builds the rig interface setup window at fixed twip positions. It copies the controller's
 * settings record into its controls and writes each change made in them back into that record.
 * showSettings fills the controls with m_settingsLoading set, and the change handlers skip their
 * write-back while it is set, so a load never reads as an edit. Controller signals drive the
 * frequency, mode and unprocessed labels, the polling marker and the End Test button. Serial
 * option changes, a new device and focusing a poll string all end with the controller's
 * Command2_Click, the call End Test makes.
 */
#include "rig/ui/rig_controlfrm.h"

#include "platform/dialogs.h"
#include "rig/rig_controller.h"
#include "rig/ui/rig_window_scaling.h"
#include "shell/ui/form_scaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace pal {

using namespace rig;

namespace {

// Shown in the reply labels from the start of polling until a reply replaces it, and in the mode
// label whenever the controller forgets the mode.
const QString NoResponse = QStringLiteral("No Response");

} // namespace

RigControlfrm::RigControlfrm(RigController &rig, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_rig(rig), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RigControlfrm"));
    setWindowTitle(QStringLiteral(" Rig Interface Setup"));
    build();

    // The flag is held over the load so that any handler from build() that fires then skips its
    // write-back into the settings.
    m_settingsLoading = true;
    m_rig.ensureLoaded();
    m_settingsLoading = false;
    // Called directly because the settingsChanged connection below does not exist yet to carry
    // this first load into the controls.
    showSettings();
    // The Icom note shows only for the type row's WhenChosenOrLoaded note; List1_Click later sets
    // it from the chosen preset instead.
    Label10->setVisible(m_rig.typeRow().addressNote == AddressNote::WhenChosenOrLoaded);
    // The stored mode choice, taken like a click on it, forgets the mode.
    if (m_rig.settingsFileRead() && !m_rig.isPolling())
        lblMode->setText(NoResponse);

    // A new poll shows No Response in both labels until showReply writes the first answer.
    connect(&m_rig, &RigController::pollingStarted, this, [this] {
        lblMode->setText(NoResponse);
        lblFreq->setText(NoResponse);
    });
    // Stopping clears all three reply labels, unprocessed data included.
    connect(&m_rig, &RigController::pollingStopped, this, [this] {
        lblMode->clear();
        lblFreq->clear();
        lblUnProcess->clear();
    });
    // End Test and the red Polling Rig marker follow the polling state.
    connect(&m_rig, &RigController::pollingChanged, this, [this](bool on) {
        Command2->setEnabled(on);
        Label2->setVisible(on);
    });
    connect(&m_rig, &RigController::modeForgotten, this, [this] { lblMode->setText(NoResponse); });
    // Each reply refreshes the labels, and any settings change reloads every control through
    // showSettings.
    connect(&m_rig, &RigController::replyReceived, this, &RigControlfrm::showReply);
    connect(&m_rig, &RigController::settingsChanged, this, &RigControlfrm::showSettings);
    // The port would not open: a hidden window comes up modal over the whole
    // program, so that the settings are put right before anything is logged.
    connect(&m_rig, &RigController::showWindowRequested, this, [this] {
        // Only a hidden window turns application-modal; one already shown keeps its modality and
        // is only brought to the front. setVisible turns modality off again when the window is
        // hidden.
        if (!isVisible()) {
            setWindowModality(Qt::ApplicationModal);
            show();
        }
        raise();
        activateWindow();
    });
    // Set here as well for polling already running when the window is made, since the
    // pollingChanged connection cannot report a state set before it existed.
    Command2->setEnabled(m_rig.isPolling());
    Label2->setVisible(m_rig.isPolling());
}

void RigControlfrm::build()
{
    // Laid out for the design font, in twips of the design screen; the
    // first showing scales it to the work area of its screen.
    useRigDesignFont(this);
    // 9360 by 6840 twips of the 9600 by 7200 design screen that scaleRigWindow scales from.
    sizeTwips(this, 9360, 6840);

    // Radio list and the Icom note.
    placeTwips(new QLabel(QStringLiteral("Select Rig:"), this), 120, 120, 2400, 255);
    // The rows follow radioTypeNames, so showSettings can select a row by the stored RigType's
    // index in the same list.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->addItems(radioTypeNames());
    placeTwips(List1, 120, 375, 2400, 3405);
    Label10 = new QLabel(icomNoteText(), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setWordWrap(true);
    Label10->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hidden until the constructor or List1_Click finds that the note applies.
    Label10->hide();
    placeTwips(Label10, 120, 3840, 2400, 1500);

    auto frame = [this](const QString &caption, double left, double top, double width, double height) {
        auto *box = new QGroupBox(caption, this);
        placeTwips(box, left, top, width, height);
        return box;
    };
    // Each button is a child of its group box, so Qt's auto-exclusive radio buttons make each box
    // a single choice; every button is 270 twips tall.
    auto option = [](QGroupBox *box, const QString &caption, double left, double top, double width) {
        auto *b = new QRadioButton(caption, box);
        placeTwips(b, left, top, width, 270);
        return b;
    };

    // Serial options.
    QGroupBox *baudBox = frame(QStringLiteral("Baud Rate (k):"), 2640, 60, 3000, 1140);
    // These are captions only: optionChosen and showSettings pair button i with
    // baudValues().at(i), so the two lists must stay in the same order. Three buttons to a row: i
    // = 4, "14.4", sits in column 1 at left 120 + 930 = 1050, and in row 1 at top 285 + 285 = 570.
    const QStringList baudCaptions = {"1.2", "2.4", "4.8", "9.6", "14.4", "19.2", "28.8", "38.4", "56"};
    for (int i = 0; i < baudCaptions.size(); ++i)
        optBaud.push_back(option(baudBox, baudCaptions.at(i), 120 + (i % 3) * 930, 285 + (i / 3) * 285, 900));
    QGroupBox *parityBox = frame(QStringLiteral("Parity:"), 2640, 1260, 3000, 600);
    optParityOdd = option(parityBox, QStringLiteral("Odd"), 120, 285, 900);
    optParityNone = option(parityBox, QStringLiteral("None"), 1050, 285, 900);
    optParityEven = option(parityBox, QStringLiteral("Even"), 1980, 285, 900);
    QGroupBox *dataBox = frame(QStringLiteral("Data Bits:"), 2640, 1920, 1440, 600);
    optData7 = option(dataBox, QStringLiteral("7"), 120, 285, 600);
    optData8 = option(dataBox, QStringLiteral("8"), 780, 285, 600);
    QGroupBox *stopBox = frame(QStringLiteral("Stop Bits:"), 4200, 1920, 1440, 600);
    optStop1 = option(stopBox, QStringLiteral("1"), 120, 285, 600);
    optStop2 = option(stopBox, QStringLiteral("2"), 780, 285, 600);

    QGroupBox *commBox = frame(QStringLiteral("Comm Port:"), 2640, 2580, 3000, 1290);
    // Five buttons to a row, captioned from 1 upward; i = 6, port 7, sits at left 120 + 570 = 690
    // and top 570.
    for (int i = 0; i < CommPortCount; ++i)
        optComm.push_back(option(commBox, QString::number(i + 1), 120 + (i % 5) * 570, 285 + (i / 5) * 285, 540));
    placeTwips(new QLabel(QStringLiteral("Device:"), commBox), 120, 915, 720, 255);
    cboDevice = new QComboBox(commBox);
    cboDevice->setObjectName(QStringLiteral("cboDevice"));
    // Editable so that a device path not in the list can be typed; the line edit's editingFinished
    // handler applies it.
    cboDevice->setEditable(true);
    cboDevice->setToolTip(QStringLiteral("The device of the chosen port: pick one or type its path."));
    placeTwips(cboDevice, 840, 885, 2040, 315);

    QGroupBox *powerBox = frame(QStringLiteral("Connection Power:"), 2640, 3915, 3000, 600);
    optPowerNone = option(powerBox, QStringLiteral("None"), 120, 285, 900);
    optPowerRTS = option(powerBox, QStringLiteral("RTS"), 1050, 285, 900);
    optPowerDTR = option(powerBox, QStringLiteral("DTR"), 1980, 285, 900);
    QGroupBox *pollBox = frame(QStringLiteral("Radio Polling Rate:"), 2640, 4545, 3000, 870);
    optPollFast = option(pollBox, QStringLiteral("100 ms"), 120, 285, 1380);
    optPollMed = option(pollBox, QStringLiteral("500 ms"), 1560, 285, 1380);
    optPollSlow = option(pollBox, QStringLiteral("2 Sec"), 120, 570, 1380);
    optReallySlow = option(pollBox, QStringLiteral("10 Sec"), 1560, 570, 1380);

    // Poll strings and what is done with the answers.
    placeTwips(new QLabel(QStringLiteral("String to read frequency:"), this), 5760, 120, 3480, 255);
    txtFreq = new QLineEdit(this);
    txtFreq->setObjectName(QStringLiteral("txtFreq"));
    placeTwips(txtFreq, 5760, 375, 3480, 315);
    placeTwips(new QLabel(QStringLiteral("String to read mode:"), this), 5760, 750, 3480, 255);
    txtMode = new QLineEdit(this);
    txtMode->setObjectName(QStringLiteral("txtMode"));
    placeTwips(txtMode, 5760, 1005, 3480, 315);
    chkConvToHex = new QCheckBox(QStringLiteral("Convert to Hex"), this);
    placeTwips(chkConvToHex, 5760, 1380, 3480, 270);
    ChkConvHex = new QCheckBox(QStringLiteral("Convert from Hex"), this);
    placeTwips(ChkConvHex, 5760, 1665, 3480, 270);
    chkFrequency = new QCheckBox(QStringLiteral("Use Frequency"), this);
    placeTwips(chkFrequency, 5760, 1950, 3480, 270);
    QGroupBox *modeByBox = frame(QStringLiteral("Mode by:"), 5760, 2250, 3480, 600);
    OptRig = option(modeByBox, QStringLiteral("Rig"), 120, 285, 600);
    OptFreq = option(modeByBox, QStringLiteral("Frequency"), 780, 285, 1290);
    OptDont = option(modeByBox, QStringLiteral("Don't Use"), 2130, 285, 1290);
    lblPegasusFolder = new QLabel(QStringLiteral("Pegasus folder:"), this);
    placeTwips(lblPegasusFolder, 5760, 2910, 3480, 255);
    txtPegasusFolder = new QLineEdit(this);
    txtPegasusFolder->setObjectName(QStringLiteral("txtPegasusFolder"));
    placeTwips(txtPegasusFolder, 5760, 3165, 3480, 315);
    // A blank or unchanged folder is ignored, so leaving the field without editing it does not
    // call setPegasusFolder.
    connect(txtPegasusFolder, &QLineEdit::editingFinished, this, [this] {
        const QString folder = txtPegasusFolder->text().trimmed();
        if (!folder.isEmpty() && folder != m_rig.pegasusFolder())
            m_rig.setPegasusFolder(folder);
    });

    // What the radio answers.
    Label2 = new QLabel(QStringLiteral("Polling Rig"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Shown only while polling, through pollingChanged and the constructor.
    Label2->hide();
    placeTwips(Label2, 5760, 3540, 3480, 255);
    placeTwips(new QLabel(QStringLiteral("Frequency:"), this), 5760, 3825, 1020, 255);
    lblFreq = new QLabel(this);
    lblFreq->setObjectName(QStringLiteral("lblFreq"));
    placeTwips(lblFreq, 6840, 3825, 2400, 255);
    placeTwips(new QLabel(QStringLiteral("Mode:"), this), 5760, 4110, 1020, 255);
    lblMode = new QLabel(this);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    placeTwips(lblMode, 6840, 4110, 2400, 255);
    placeTwips(new QLabel(QStringLiteral("Should be PH or CW"), this), 6840, 4395, 2400, 255);
    placeTwips(new QLabel(QStringLiteral("Unprocessed data returned:"), this), 5760, 4680, 3480, 255);
    lblUnProcess = new QLabel(this);
    lblUnProcess->setObjectName(QStringLiteral("lblUnProcess"));
    lblUnProcess->setFrameShape(QFrame::StyledPanel);
    lblUnProcess->setWordWrap(true);
    // Plain text, so a raw reply is never read as rich-text markup.
    lblUnProcess->setTextFormat(Qt::PlainText);
    lblUnProcess->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblUnProcess, 5760, 4935, 3480, 465);

    auto *help = new QLabel(
        QStringLiteral("Choose your radio, its port and settings, and click Test; choose RTS or DTR if the "
                       "interface takes its power from the port. While the radio is polled, the logging window "
                       "follows its band and mode. A right click on a band map spot tunes the radio, and Change "
                       "Frequency tries it. A radio not listed can be tried with Other: type its own commands "
                       "and read its answers under Unprocessed data returned."),
        this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(help, 120, 5460, 9120, 810);

    Command1 = new QPushButton(QStringLiteral("Test"), this);
    Command2 = new QPushButton(QStringLiteral("End Test"), this);
    Command3 = new QPushButton(QStringLiteral("Change Frequency"), this);
    Command4 = new QPushButton(QStringLiteral("Copy unprocessed data to clipboard"), this);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    placeTwips(Command1, 120, 6330, 840, 390);
    placeTwips(Command2, 1050, 6330, 1140, 390);
    placeTwips(Command3, 2280, 6330, 2160, 390);
    placeTwips(Command4, 4530, 6330, 3720, 390);
    placeTwips(cmdDone, 8340, 6330, 900, 390);
    // Enabled only once polling starts.
    Command2->setEnabled(false);

    // Handlers.
    connect(Command1, &QPushButton::clicked, this, &RigControlfrm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &RigControlfrm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &RigControlfrm::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &RigControlfrm::Command4_Click);
    connect(cmdDone, &QPushButton::clicked, this, &RigControlfrm::cmdDone_Click);
    // showSettings also moves the current row; the flag keeps that from counting as a rig chosen
    // by the user.
    connect(List1, &QListWidget::currentRowChanged, this, [this] {
        if (!m_settingsLoading)
            List1_Click();
    });
    // Every serial option button goes to optionChosen, which rereads all the groups at once rather
    // than only the one clicked.
    std::vector<QRadioButton *> options = optBaud;
    options.insert(options.end(), optComm.begin(), optComm.end());
    for (QRadioButton *b : {optParityOdd, optParityNone, optParityEven, optData7, optData8, optStop1, optStop2,
                            optPowerNone, optPowerRTS, optPowerDTR, optPollFast, optPollMed, optPollSlow,
                            optReallySlow})
        options.push_back(b);
    for (QRadioButton *b : options)
        connect(b, &QRadioButton::clicked, this, &RigControlfrm::optionChosen);
    // Values 1 to 3 are the ModeBy numbers that showSettings checks against.
    const std::pair<QRadioButton *, int> modeBy[] = {{OptRig, 1}, {OptFreq, 2}, {OptDont, 3}};
    for (const auto &[button, value] : modeBy)
        connect(button, &QRadioButton::clicked, this, [this, value = value] { m_rig.setModeBy(value); });
    // Written into the settings on each keystroke, except while showSettings fills the field.
    connect(txtFreq, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_settingsLoading)
            m_rig.settings().FreqPollText = t;
    });
    connect(txtMode, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_settingsLoading)
            m_rig.settings().ModePollText = t;
    });
    // The filter ends the test whenever either poll string gains focus; see eventFilter.
    txtFreq->installEventFilter(this);
    txtMode->installEventFilter(this);
    connect(chkConvToHex, &QCheckBox::toggled, this, [this](bool on) {
        // Convert from Hex follows Convert to Hex on every toggle, loading included. It only picks
        // how showReply shows the unprocessed data and is not stored itself.
        ChkConvHex->setChecked(on);
        if (!m_settingsLoading)
            m_rig.settings().ConvertToHex = on ? 1 : 0;
    });
    connect(chkFrequency, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_settingsLoading)
            m_rig.settings().UseFrequency = on ? 1 : 0;
    });
    // A blank or unchanged device is ignored. A device the controller refuses brings up a warning;
    // either way the test is ended and the box is rebuilt from the device the controller holds.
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
    // Picking an entry from the list goes through the same handler as typing, by emitting the line
    // edit's editingFinished.
    connect(cboDevice, &QComboBox::activated, this, [this] { cboDevice->lineEdit()->editingFinished(); });
}

// Copies every field of the settings record into the controls with m_settingsLoading set, so the
// toggled, textChanged and row handlers do not write the same values back.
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
    // A port number outside 1 to the number of buttons checks none, leaving whichever button was
    // checked before.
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
    // Convert to Hex can be used only where the current type row allows it.
    chkConvToHex->setEnabled(m_rig.typeRow().hexOptionOpen);
    chkFrequency->setChecked(s.UseFrequency != 0);
    OptRig->setChecked(s.ModeBy == 1);
    OptFreq->setChecked(s.ModeBy == 2);
    OptDont->setChecked(s.ModeBy == 3);
    // A RigType not in the list gives row -1, which is also cleared from the selection.
    const int row = int(radioTypeNames().indexOf(s.RigType));
    List1->setCurrentRow(row);
    if (row < 0)
        List1->clearSelection();
    // The flag drops before showDevice and showPegasusFolder run; showDevice blocks the combo's
    // signals itself.
    m_settingsLoading = false;
    showDevice();
    showPegasusFolder();
}

void RigControlfrm::showPegasusFolder()
{
    // The folder field shows only for a rig that uses exchange files; its text is refreshed even
    // while it is hidden.
    const bool exchangeFiles = m_rig.usesExchangeFiles();
    lblPegasusFolder->setVisible(exchangeFiles);
    txtPegasusFolder->setVisible(exchangeFiles);
    txtPegasusFolder->setText(m_rig.pegasusFolder());
}

void RigControlfrm::showDevice()
{
    const QString device = m_rig.portDevice();
    // Without presentPorts only the controller's device is offered. When the current device is not
    // among the present ports it is put first, so the box can always show it.
    QStringList items = presentPorts ? presentPorts() : QStringList();
    if (!items.contains(device))
        items.prepend(device);
    // Keeps the rebuild from emitting the combo's own signals.
    const QSignalBlocker block(cboDevice);
    cboDevice->clear();
    cboDevice->addItems(items);
    cboDevice->setCurrentText(device);
}

void RigControlfrm::List1_Click()
{
    const int row = List1->currentRow();
    // No current row means nothing was chosen.
    if (row < 0)
        return;
    const QString name = List1->item(row)->text();
    m_rig.List1_Click(name);
    // The name comes from the list filled from radioTypeNames; the preset decides whether the Icom
    // note shows.
    Label10->setVisible(rigPreset(*radioTypeFromName(name)).icomNote);
    showPegasusFolder();
}

void RigControlfrm::optionChosen()
{
    // Copies the checked button of each group into the settings record; in a group with no checked
    // button the field keeps its value. Example: with the fourth baud button checked, BaudText
    // becomes baudValues().at(3).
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
    // The device box is rebuilt from the controller before the test is ended with Command2_Click.
    showDevice();
    m_rig.Command2_Click();
}

void RigControlfrm::showReply(const QByteArray &raw)
{
    // A hidden window skips the reply; its labels are brought up to date only by later replies.
    if (!isVisible())
        return;
    const RigReading &r = m_rig.reading();
    // A reading of 0 or less leaves the last frequency shown, while the mode is written every
    // time, even when empty.
    if (r.RigFrequency > 0)
        lblFreq->setText(formatRigFrequency(r.RigFrequency));
    lblMode->setText(r.RigModeText);
    // Convert from Hex picks hex or plain text for the raw bytes.
    lblUnProcess->setText(ChkConvHex->isChecked() ? BytesToHexText(raw) : BytesToText(raw));
}

void RigControlfrm::Command1_Click() { m_rig.Command1_Click(); }

void RigControlfrm::Command2_Click() { m_rig.Command2_Click(); }

void RigControlfrm::Command3_Click()
{
    // While polling, the command test window opens if a callback is set; otherwise the user is
    // told to start polling first.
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
    // The controller is told first; the window is then only hidden, not destroyed.
    m_rig.cmdDone_Click();
    hide();
}

bool RigControlfrm::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering either poll string ends the test. The event then goes on to the base filter,
    // so the field still takes focus.
    if (event->type() == QEvent::FocusIn && (watched == txtFreq || watched == txtMode))
        m_rig.Command2_Click();
    return QWidget::eventFilter(watched, event);
}

void RigControlfrm::setVisible(bool visible)
{
    // Modality is reset only after hiding, so the next showing from the menu is modeless.
    QWidget::setVisible(visible);
    // Modal only for the one showing after a failed open; the menu shows it
    // modeless.
    if (!visible && windowModality() != Qt::NonModal)
        setWindowModality(Qt::NonModal);
}

void RigControlfrm::showEvent(QShowEvent *event)
{
    // Only the first showing scales the window; scaleRigWindow fixes its size, so later showings
    // keep that size.
    if (!m_placed) {
        m_placed = true;
        // Scaled from the design to the work area of its screen and centred
        // there; the control fonts follow the screen's width, at most 1.5
        // times.
        scaleRigWindow(this, true);
    }
    QWidget::showEvent(event);
}

} // namespace pal
