#pragma once
// One source of cluster text (Telnet, TNC, AGW packet engine). A source owns
// its device; it hands what it receives to its host, the spot service, which
// applies the receive log, duplicate and hand-off rules.

#include "spots/spot_settings.h"

#include <QObject>
#include <QString>

namespace pal {

// What a source may ask of the spot service.
class SpotSourceHost {
public:
    virtual ~SpotSourceHost() = default;

    // One complete line of cluster text (line end included) under the common
    // rules: duplicates dropped; spot lines logged and handed on; other lines
    // logged only while "List DX Only" is off.
    virtual void deliverLine(const QString &line) = 0;

    // The receive log.
    virtual void appendLog(const QString &text) = 0; // adds at the end, no trim
    virtual void replaceLog(const QString &text) = 0;
    virtual void trimLog() = 0;
    virtual bool isDuplicate(const QString &text) const = 0;
    virtual bool listDxOnly() const = 0;

    // Hands a spot to the logging window (kHz text, call, the whole line).
    virtual void handOffSpot(const QString &kHz, const QString &call, const QString &line) = 0;

    // The 333 ms tick (on while a source is open and wants it).
    virtual void setPolling(bool on) = 0;
    virtual bool polling() const = 0;

    // The source failed or the far end closed: the text goes into the log,
    // the port is closed (its marker written, the Listening indicator
    // hidden), the log trimmed and a beep sounds.
    virtual void sourceFailed(const QString &text) = 0;

    // The source could not open and has told the operator itself: the
    // Listening indicator goes and the tick stops; nothing is written.
    virtual void openFailed() {}

    virtual void beep() = 0;
};

class SpotSource : public QObject {
    Q_OBJECT
public:
    explicit SpotSource(SpotSourceHost &host, QObject *parent = nullptr) : QObject(parent), m_host(host) {}
    ~SpotSource() override = default;

    // The name in the source list ("Telnet", "TNC", "AGW Packet Engine").
    virtual QString name() const = 0;
    // Opens with the settings; returns at once (connecting goes on).
    virtual void open(SpotSourceSettings &settings) = 0;
    // Closes whatever is open; no log text.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The operator's line from the send line (Enter).
    virtual void send(const QString &text) = 0;
    // One tick of the 333 ms poll timer.
    virtual void poll() {}

protected:
    SpotSourceHost &host() { return m_host; }

private:
    SpotSourceHost &m_host;
};

} // namespace pal
