#pragma once
// The CAT link to the transceiver: the serial port, the poll timer and its
// two-phase cycle (a poll on one tick, the reply decoded on the next), the
// gathered reply bytes cut into frames (a reply that comes late is decoded
// on a later reply tick), and the settings of RigCntrl.txt.
// It lives for the whole run; the rig window is a view over it, and hiding
// or closing that window never stops polling.

#include "platform/devices.h"
#include "platform/port_map.h"
#include "platform/scheduler.h"
#include "platform/status.h"
#include "rig/band_plan.h"
#include "rig/fixed_replies.h"
#include "rig/rig_decoders.h"
#include "rig/rig_settings.h"
#include "rig/rig_tuner.h"
#include "rig/rig_tuning.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>

namespace pal {

class Dialogs;

class RigController : public QObject, public RigTuner {
    Q_OBJECT
public:
    // Where the program reaches out: the dispatcher's hand-off to the logging
    // window, the program's settings save, and the program-wide RigType.
    struct Links {
        std::function<void(float &)> BandFreqConversion;
        std::function<void(QString &)> ModeSelection;
        std::function<void()> SavePref;       // saves QSOpref.txt
        std::function<QString()> storedRigType; // RigType of QSOpref.txt
        std::function<void(const QString &)> setStoredRigType;
    };

    RigController(Devices &devices, Dialogs &dialogs, Registry &registry, QString workDir, Links links,
                  QObject *parent = nullptr);
    ~RigController() override;

    // Reads RigCntrl.txt once, on first use (the window's load).
    void ensureLoaded();
    // True when the load took its settings from RigCntrl.txt.
    bool settingsFileRead() const { return m_fileRead; }

    // "Test": starts polling with the current settings (and restarts it when
    // already on). Called at start-up when RigType is not "None".
    void Command1_Click();
    // "End Test": stops polling and closes the port.
    void Command2_Click();
    // "Done": restarts polling unless the type is "None", then saves
    // QSOpref.txt and RigCntrl.txt with the same RigType.
    void cmdDone_Click();
    // A row of the radio list was chosen: ends a test, sets RigType and
    // applies the type's preset.
    void List1_Click(const QString &typeName);
    // "Mode by:" choice (1 Rig, 2 Frequency, 3 Don't Use): forgets the mode.
    void setModeBy(int modeBy);
    // Ends the run: the closing bytes to a polled Yaesu, then the port closes.
    void shutdown();

    // RigTuner
    bool isPolling() const override { return m_polling; }
    // Tunes the radio while polling runs (ignored otherwise): the band
    // plan's mode command, then the frequency command of the radio type,
    // paced on the command queue; polling pauses meanwhile and resumes. A
    // call while a change is still waiting replaces it. Boxes "Error Changing
    // Mode" and "Error Changing Frequency" tell what could not be sent.
    void ChangeFrequency(float qChangeFreq) override;
    // Puts the radio into a mode ("CW", "USB", ...); with an empty mode, the
    // band plan's mode for `qChangeFrequency`, which `ModeToChangeTo` then
    // holds. Nothing for "None" or a type or mode without a command.
    void ChangeMode(float qChangeFrequency, QString &ModeToChangeTo);
    void ChangeMode(const QString &mode);
    // BandPlan.txt's Extra-class rows, read at the first use (the window's load).
    const QList<rig::BandPlanRow> &bandPlan() const { return m_bandPlan; }
    // The folder of the Pegasus exchange files (a rig setting in the settings store).
    QString pegasusFolder() const;
    bool setPegasusFolder(const QString &folder, QString *error = nullptr);
    // What the command encoders take from the settings and the last reply.
    rig::CommandContext commandContext() const;

    // The settings as the window shows them; the window changes them in
    // place (an option of the serial or polling frames ends a test first).
    rig::RigSettingsRecord &settings() { return m_settings; }
    const rig::RigSettingsRecord &settings() const { return m_settings; }
    rig::RadioType radioType() const;
    // The row of the radio type: the "None" row for a name not in the list.
    const rig::RigTypeRow &typeRow() const;
    // The type talks through exchange files ("Ten Tec Pegasus"): no port.
    bool usesExchangeFiles() const;
    const rig::RigReading &reading() const { return m_reading; }
    // The device path of the settings' port number, and changing it.
    QString portDevice() const;
    bool setPortDevice(const QString &device, QString *error = nullptr);

    // The cycle's phase (0 poll tick next, 1 reply tick next) and the
    // alternation flag; the tick itself (the timer runs it).
    quint8 replyDue() const { return m_replyDue; }
    quint8 freqPolledLast() const { return m_freqPolledLast; }
    void tmrGetData_Timer();
    int pollIntervalMs() const { return m_intervalMs; }

    // Commands to the radio, paced: wait for the output to drain (at most
    // 2000 ms), the command's delay, the bytes, the drain wait again. Polling
    // pauses while commands are going out and resumes afterwards.
    using RigCommand = rig::PacedCommand;
    void queueCommands(const QList<RigCommand> &commands);
    // Drops the commands not sent yet (the one waiting for its delay
    // included) and queues these instead.
    void replaceCommands(const QList<RigCommand> &commands);
    bool commandsPending() const { return !m_commands.empty() || m_commandRunning; }
    // A command typed by hand (the command test window): queued like the
    // other commands, so that it goes out between polls. Refused, with the
    // reason, while polling is off or the port is not open.
    Status sendRawCommand(const QByteArray &bytes);

    // Hooks for the radio families that need more than a frame decoder.
    std::function<void(rig::RigReading &)> readPegasus;        // reply tick of "Ten Tec Pegasus"
    std::function<void(rig::RigReading &)> modeFromFrequency;  // "Mode by: Frequency"

    static const QString &invalidCommTitle();
    static const QString &invalidCommText();

signals:
    // Polling started or stopped (the window's "End Test" and "Polling Rig").
    void pollingChanged(bool polling);
    // Polling (re)starts: the frequency and mode captions read "No Response".
    void pollingStarted();
    // Polling stopped: the captions are emptied.
    void pollingStopped();
    // A reply tick with input: the raw bytes of this tick; reading() holds
    // the decoded values.
    void replyReceived(const QByteArray &raw);
    // The mode choice changed: the mode caption reads "No Response".
    void modeForgotten();
    // The settings changed from the controller's side (load, preset).
    void settingsChanged();
    // The port could not be opened; the window should be shown so that the
    // operator can correct the settings.
    void showWindowRequested();

private:
    bool OpenRigPort();
    Status openPort();
    bool reopenQuietly();
    void StartPollTimer();
    void stopTimer();
    bool pollTick();
    void replyTick();
    void clearInput();
    bool sendPoll(const rig::RigTypeRow &row);
    bool writeBytes(const QByteArray &bytes);
    void closePort();
    void runNextCommand();
    void finishCommands();
    void waitDrain(qint64 deadline, std::function<void()> then);

    void showTuningErrors(const QList<rig::TuningError> &errors);
    // Forgets the commands not sent yet, the one waiting for its delay included.
    void dropCommands();

    Devices &m_devices;
    Dialogs &m_dialogs;
    Registry &m_registry;
    PortMap m_portMap;
    QString m_workDir;
    Links m_links;
    Scheduler &m_scheduler;

    bool m_loaded = false;
    bool m_fileRead = false;
    rig::RigSettingsRecord m_settings;
    rig::RigReading m_reading;
    QList<rig::BandPlanRow> m_bandPlan;
    quint8 m_replyDue = 0;
    quint8 m_freqPolledLast = 0;
    QByteArray m_rxBuffer;
    // The binary replies without marks (Framing::FixedLength), and the bytes
    // a poll tick read for them, shown with the next reply tick's.
    rig::FixedReplies m_fixedReplies;
    QByteArray m_readAtPoll;
    std::unique_ptr<SerialPort> m_port;
    qint64 m_lastReopen = 0;
    bool m_polling = false;
    Scheduler::TimerId m_timer = 0;
    int m_intervalMs = 250;

    std::deque<RigCommand> m_commands;
    bool m_commandRunning = false;
    Scheduler::TimerId m_commandTimer = 0;
    quint64 m_commandGeneration = 0; // changes when the queued commands are replaced
};

} // namespace pal
