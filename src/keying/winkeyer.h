#pragma once
// The WinKeyer device on its serial port: opening it in host mode, the
// settings and buffer commands, and the pacing of characters by the keyer's
// own status and echo bytes. The calls keep the names the rest of the
// program knows them by (wk_open, wk_char, wk_getstatus ...).
//
// Nothing here waits: opening answers later with opened(), and every wait
// for the keyer has a time limit run on the scheduler.

#include "platform/devices.h"
#include "platform/port_map.h"

#include <QObject>
#include <memory>

namespace pal {

class WinKeyer : public QObject {
    Q_OBJECT
public:
    // Status codes of wk_open; wk_getstatus gives NotOpen while closed.
    enum Code : int {
        Success = 0,
        NoEchoResponse = -1,
        EchoMismatch = -2,
        NoOpenResponse = -3,
        ComOpenFailed = -4,
        GetComStFailed = -5,
        SetComStFailed = -6,
        AlreadyOpen = -8,
        NotOpen = -9,
    };
    // The operator's text of a status code; empty for codes it has none for.
    static QString statusText(int code);

    // wk_getstatus at or below this: the keyer can take another character.
    static constexpr int RoomLimit = 4;
    // How long a keyer powered from DTR and RTS gets to start before the
    // echo test.
    static constexpr int PowerUpMs = 300;
    // Time limits of the two steps of an open.
    static constexpr int EchoTimeoutMs = 1000;
    static constexpr int OpenTimeoutMs = 1000;
    // How long a closing keyer gets to take the host close command.
    static constexpr int CloseDrainMs = 300;
    // The byte of the echo test.
    static constexpr quint8 EchoProbe = 0x55;

    WinKeyer(Devices &devices, const PortMap &ports, QObject *parent = nullptr);
    ~WinKeyer() override;

    // Starts opening the keyer on serial port `port` (1 and up): DTR and RTS
    // up to power it, PowerUpMs for it to start, then the echo test. The
    // answer comes with opened(status, version, reason), at once for a port
    // that cannot be opened or set (ComOpenFailed, SetComStFailed) or a
    // keyer already open (AlreadyOpen).
    void wk_open(quint8 port);
    // Leaves host mode and closes the port; nothing while closed.
    void wk_close();
    // Hands one character to the keyer (see wk::encodeChar); nothing while
    // closed.
    void wk_char(QChar c);
    // NotOpen while closed; else the characters handed over and not yet
    // echoed, at least 1 while the keyer reports itself busy, and above
    // RoomLimit while it asks the program to hold off.
    int wk_getstatus() const;
    void wk_clearbuf();
    void wk_backspace();
    void wk_wpm(quint8 wpm);
    void wk_weight(quint8 value);
    void wk_ptt_leadtail(quint8 lead, quint8 tail);
    void wk_ditdah_ratio(quint8 value);
    void wk_pincfg(quint8 value);
    void wk_setmode(quint8 value);

    bool isOpen() const { return m_state == State::Open; }
    // The firmware version while open, 0 otherwise.
    quint8 version() const { return m_state == State::Open ? m_version : 0; }
    bool hasRoom() const { return isOpen() && wk_getstatus() <= RoomLimit; }
    // The device of the last open.
    const QString &device() const { return m_device; }

    // The longest the keyer may stay silent while it owes echoes, at the
    // speed and lead-in last set.
    int stallLimitMs() const;

signals:
    // The end of a wk_open: Success with the version, or a failure code with
    // version 0 and the reason (the port's status, or what the keyer did not
    // answer).
    void opened(int status, int version, const pal::Status &reason);
    // The keyer has room for more (an echo or a status byte came in, or its
    // buffer was cleared).
    void ready();
    // The keyer owed echoes and said nothing for stallLimitMs(): what it
    // still held is given up.
    void stalled();
    // The keyer closed without being asked (the port failed).
    void lost();

private:
    enum class State { Closed, PowerUp, Echo, Version, Open };

    void onReadyRead();
    void onPortFailed(const Status &status);
    void startEchoTest();
    void finishOpen(int status, const Status &reason);
    // The reason of an open the keyer itself did not answer.
    Status protocolFailure(int code) const;
    void send(const QByteArray &bytes);
    void armStep(int ms, int code);
    void armWatchdog();
    void disarm(Scheduler::TimerId &id);
    void releasePort();

    Devices &m_devices;
    const PortMap &m_ports;
    QString m_device; // of the last open
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<SerialPort> m_closingPort; // taking the host close command
    State m_state = State::Closed;
    quint8 m_version = 0;
    int m_inFlight = 0;
    bool m_busy = false;
    bool m_xoff = false;
    quint8 m_wpm = 18;
    quint8 m_lead = 0;
    Scheduler::TimerId m_stepTimer = 0;
    Scheduler::TimerId m_watchdog = 0;
    Scheduler::TimerId m_closeTimer = 0;
};

} // namespace pal
