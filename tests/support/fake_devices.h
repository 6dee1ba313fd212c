#pragma once
// Fakes of the device seams: a scheduler whose time moves only when a test
// moves it, and scripted serial, TCP, parallel and audio devices that record
// what the program does to them.

#include "platform/devices.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <map>
#include <vector>

namespace pal::test {

class FakeScheduler : public Scheduler {
public:
    TimerId after(int ms, std::function<void()> fn) override;
    TimerId every(int ms, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    qint64 nowMs() const override { return m_now; }

    // Moves time on by `ms`, firing every timer that falls due, in time order.
    void advance(qint64 ms);
    // One turn of an event loop without moving time: fires the timers due
    // now that were pending when it began; timers they start wait for the
    // next turn. Returns how many fired.
    int turn();
    // Timers still pending.
    int pending() const { return int(m_timers.size()); }
    bool isPending(TimerId id) const { return m_timers.count(id) != 0; }

private:
    struct Timer {
        qint64 due;
        int interval; // 0 for a one-shot
        std::function<void()> fn;
    };
    TimerId add(int ms, int interval, std::function<void()> fn);
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
    qint64 m_now = 0;
};

class FakeSerialPort : public SerialPort {
    Q_OBJECT
public:
    // What open() returns; a warning still opens the port.
    Status openStatus;
    // What setDtr() and setRts() return; any other than plain success leaves
    // the line as it was.
    Status lineStatus;
    SerialSettings settings;
    bool opened = false;
    int openCount = 0;
    bool dtr = false;
    bool rts = false;
    // Every DTR/RTS change as "DTR 1", "RTS 0".
    QStringList lineLog;
    QByteArray written;      // everything written while open
    QByteArray input;        // what the radio has sent and is not read yet
    qint64 pendingOutput = 0; // what bytesToWrite() reports

    Status open(const SerialSettings &s) override;
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    Status setDtr(bool on) override;
    Status setRts(bool on) override;
    qint64 write(const QByteArray &data) override;
    qint64 bytesToWrite() const override { return pendingOutput; }
    QByteArray readAll() override;
    qint64 bytesAvailable() const override { return input.size(); }
    void clearInput() override { input.clear(); }

    // The device sends bytes: they wait in `input` and readyRead() is emitted.
    void receive(const QByteArray &bytes);
    // The device fails: the port closes and failed() is emitted.
    void fail(const Status &status);
};

class FakeTcpStream : public TcpStream {
    Q_OBJECT
public:
    QString host;
    quint16 port = 0;
    bool open = false;
    bool connecting = false;
    QByteArray written;
    QByteArray input;

    void connectToHost(const QString &h, quint16 p) override;
    void close() override { open = connecting = false; }
    bool isOpen() const override { return open; }
    qint64 write(const QByteArray &data) override;
    QByteArray readAll() override;

    // Completes or refuses a connection started with connectToHost().
    void accept();
    void refuse(const Status &status);
    void receive(const QByteArray &bytes);
    void hangUp();
};

class FakeParallelPort : public ParallelPort {
public:
    Status openStatus;
    QString device;
    bool opened = false;
    quint8 value = 0;
    std::vector<quint8> writes;

    Status open(const QString &d) override;
    void close() override { opened = false; }
    bool isOpen() const override { return opened; }
    Status writeControl(quint8 v) override;
    quint8 control() const override { return value; }
};

class FakeAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    Status playStatus;   // what play() returns
    QStringList played;  // every path play() was asked for
    bool isPlaying = false;
    int stops = 0;

    Status play(const QString &path) override;
    void stop() override;
    bool playing() const override { return isPlaying; }

    // The file reaches its end.
    void finish();
    // Playback breaks off.
    void fail(const Status &status);
};

// Hands out fakes and keeps pointers to the last ones made, for the test.
class FakeDevices : public Devices {
public:
    FakeScheduler clock;
    std::vector<FakeSerialPort *> serialPorts;
    std::vector<FakeTcpStream *> tcpStreams;
    std::vector<FakeParallelPort *> parallelPorts;
    std::vector<FakeAudioPlayer *> audioPlayers;

    std::unique_ptr<SerialPort> makeSerialPort() override;
    std::unique_ptr<TcpStream> makeTcpStream() override;
    std::unique_ptr<ParallelPort> makeParallelPort() override;
    std::unique_ptr<AudioPlayer> makeAudioPlayer() override;
    Scheduler &scheduler() override { return clock; }
};

} // namespace pal::test
