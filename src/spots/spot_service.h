#pragma once
// The spot service: owns the spot sources, the 333 ms poll tick, the receive
// log and the source settings, and lives for the whole run. The spot source
// window (" DX Spotting Setup") is a view over it; the sources deliver their
// text to it, and it hands every spot to the spot board.

#include "platform/scheduler.h"
#include "spots/spot_settings.h"
#include "spots/spot_source.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

namespace pal {

class SpotBoard;

// What the service asks of the rest of the program besides spots.
class SpotServiceHooks {
public:
    virtual ~SpotServiceHooks() = default;
    virtual void SavePref() {}               // the program's settings file (Done)
    virtual void PacketResize() {}           // lay out the spot area again (Done)
    virtual void DisplayBandMapLabels() {}   // the periodic band-map redraw
    virtual bool bandMapShown() const { return false; }
    virtual void beep() {}
};

class SpotService : public QObject, public SpotSourceHost {
    Q_OBJECT
public:
    static constexpr int TickMs = 333;
    static constexpr int IdleRedrawTicks = 360;

    SpotService(Scheduler &scheduler, SpotBoard &board, QString workDir, QObject *parent = nullptr);
    ~SpotService() override;

    void setHooks(SpotServiceHooks *hooks) { m_hooks = hooks; }

    // Takes a source; it is used when SpotSource names it (any case).
    void addSource(std::unique_ptr<SpotSource> source);
    SpotSource *source(const QString &name) const;
    // The source the settings select, nullptr for "None" or an unknown one.
    SpotSource *currentSource() const;

    SpotSourceSettings &settings() { return m_settings; }
    const SpotSourceSettings &settings() const { return m_settings; }

    // The first showing of the window in a run: reads PackSpot.txt and opens
    // the saved source. Later calls do nothing.
    void loadOnce();
    bool loaded() const { return m_loaded; }

    // Open Port and Close Port.
    void openPort();
    void closePort();
    // Source choice (a click in the source list): closes what is open and
    // selects the source.
    void chooseSource(const QString &name);
    // Done: opens if needed, saves the program's and the source settings,
    // has the spot area laid out again. Returns false when PackSpot.txt could
    // not be written.
    bool done();
    // Enter in the send line: opens first when nothing is open, then sends
    // the text to the current source.
    void sendLine(const QString &text);

    // The Listening indicator: a source is open or being opened.
    bool listening() const { return m_listening; }
    const QString &receiveLog() const { return m_log; }
    float labelUpdateTimeCounter() const { return m_labelCounter; }

    // SpotSourceHost
    void deliverLine(const QString &line) override;
    void appendLog(const QString &text) override;
    void replaceLog(const QString &text) override;
    void trimLog() override;
    bool isDuplicate(const QString &text) const override;
    bool listDxOnly() const override { return m_settings.listDxOnly; }
    void setListDxOnly(bool on) { m_settings.listDxOnly = on; }
    void handOffSpot(const QString &kHz, const QString &call, const QString &line) override;
    void setPolling(bool on) override;
    bool polling() const override { return m_tick != 0; }
    void sourceFailed(const QString &text) override;
    void openFailed() override;
    void beep() override;

    // One tick of the poll timer (public for tests and the window).
    void tick();

signals:
    void logChanged();
    void listeningChanged(bool listening);
    // The log was trimmed or text appended: the view scrolls to its end.
    void logScrollToEnd();

private:
    void setListening(bool on);

    Scheduler &m_scheduler;
    SpotBoard &m_board;
    QString m_workDir;
    SpotServiceHooks *m_hooks = nullptr;
    std::map<QString, std::unique_ptr<SpotSource>> m_sources; // keyed by upper-case name
    SpotSourceSettings m_settings;
    QString m_log;
    bool m_listening = false;
    bool m_loaded = false;
    float m_labelCounter = 0;
    Scheduler::TimerId m_tick = 0;
};

} // namespace pal
