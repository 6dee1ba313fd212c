/*
 * Links the spot sources to the receive log and the spot board. Sources deliver lines through
 * deliverLine. It drops duplicates, logs spot lines always and other lines only when List DX Only
 * is off, and hands spot lines to the board. Opening restarts the log with the attempt marker and
 * sets listening. Closing appends the closed marker and closes the sources. The poll tick polls
 * the current source and counts idle ticks toward the band-map redraw.
 */
#include "spots/spot_service.h"

#include "shell/same_text.h"
#include "spots/cluster_line.h"
#include "spots/spot_board.h"

namespace pal {

namespace {
const QString AttemptMarker = QStringLiteral("** Attempting to Open Port **\r\n\r\n");
const QString ClosedMarker = QStringLiteral("\r\n\r\n** Port Closed **");
} // namespace

SpotService::SpotService(Scheduler &scheduler, SpotBoard &board, QString workDir, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_board(board), m_workDir(std::move(workDir))
{
}

SpotService::~SpotService()
{
    // The timer is cancelled before the sources close, and every source is closed, open or not.
    setPolling(false);
    for (auto &[name, src] : m_sources)
        src->close();
}

void SpotService::addSource(std::unique_ptr<SpotSource> source)
{
    if (!source)
        return;
    // The map owns the source, and clearing its QObject parent keeps a parent from deleting it as
    // well.
    source->setParent(nullptr);
    // Keys are upper-cased so lookups ignore case. A second source with the same name replaces the
    // first.
    m_sources[source->name().toUpper()] = std::move(source);
}

SpotSource *SpotService::source(const QString &name) const
{
    auto it = m_sources.find(name.toUpper());
    return it == m_sources.end() ? nullptr : it->second.get();
}

SpotSource *SpotService::currentSource() const { return source(m_settings.SpotSource); }

void SpotService::loadOnce()
{
    if (m_loaded)
        return;
    // The flag is set before the read, so a failed or partial load is not retried later in the
    // run.
    m_loaded = true;
    const SpotSettingsLoad load = LoadSpotSettings(m_workDir, m_settings);
    if (!load.ok)
        return;
    m_settings.listDxOnly = false; // selecting the saved source unticks it
    // A serial port number outside 1 to 10 keeps the TNC closed; it does not
    // concern the other sources (a file saved without a TNC open holds 0).
    const bool badPort = m_settings.SpotPort < 1 || m_settings.SpotPort > 10;
    if (badPort && sameText(m_settings.SpotSource, "TNC"))
        return;
    if (!m_settings.SpotSource.isEmpty() && !sameText(m_settings.SpotSource, "None"))
        openPort();
}

void SpotService::setListening(bool on)
{
    if (m_listening == on)
        return;
    m_listening = on;
    emit listeningChanged(on);
}

void SpotService::openPort()
{
    // The log restarts with the marker even when no source is opened afterwards, as with "None".
    replaceLog(AttemptMarker);
    // The TNC is closed first, so even reopening it starts from a closed port.
    if (SpotSource *tnc = source(QStringLiteral("TNC")); tnc && tnc->isOpen())
        tnc->close();
    const QString &name = m_settings.SpotSource;
    if (name.isEmpty() || sameText(name, "None"))
        return;
    setListening(true);
    if (SpotSource *src = currentSource())
        src->open(m_settings);
}

void SpotService::closePort()
{
    // When nothing is listening this does nothing, so repeated closes add the closed marker only
    // once.
    if (!m_listening)
        return;
    setListening(false);
    m_log += ClosedMarker;
    emit logChanged();
    trimLog();
    // The serial port and the socket close whatever the source; the packet
    // engine only when it is the source.
    SpotSource *current = currentSource();
    for (auto &[name, src] : m_sources)
        if (src->isOpen() || src.get() == current)
            src->close();
    setPolling(false);
}

void SpotService::chooseSource(const QString &name)
{
    m_settings.listDxOnly = false;
    closePort();
    m_settings.SpotSource = name;
    if (sameText(name, "TNC")) {
        SpotSerialChoice &c = m_settings.serial;
        c.baud = QStringLiteral("9600");
        c.parity = QStringLiteral("N");
        c.dataBits = QStringLiteral("8");
        c.stopBits = QStringLiteral("1");
        c.handshaking = 3;
        m_settings.hexChar = QStringLiteral("03");
    }
}

bool SpotService::done()
{
    const QString &name = m_settings.SpotSource;
    // Done opens a source only when it is not already listening, so an open source keeps its
    // connection.
    if (!name.isEmpty() && !sameText(name, "None") && !m_listening)
        openPort();
    if (m_hooks)
        m_hooks->SavePref();
    const bool saved = SaveSpotSettings(m_workDir, m_settings);
    // The spot area is laid out after both settings files are written, whether or not the save
    // succeeded.
    if (m_hooks)
        m_hooks->PacketResize();
    return saved;
}

void SpotService::sendLine(const QString &text)
{
    if (!m_listening)
        openPort();
    if (SpotSource *src = currentSource())
        src->send(text);
}

void SpotService::deliverLine(const QString &line)
{
    // Duplicates are checked against the log before anything is appended, so a repeated line is
    // neither logged nor handed off.
    if (isDuplicate(line))
        return;
    if (isSpotText(line)) {
        appendLog(line);
        trimLog();
        const auto spot = parseClusterSpotLine(line);
        // A spot line that fails to parse is still handed off, with an empty call and an empty
        // kHz.
        handOffSpot(spot ? spot->kHz : QString(), spot ? spot->call : QString(), line);
    } else if (!m_settings.listDxOnly) {
        appendLog(line);
        trimLog();
    }
}

void SpotService::appendLog(const QString &text)
{
    if (text.isEmpty())
        return;
    m_log += text;
    emit logChanged();
}

void SpotService::replaceLog(const QString &text)
{
    m_log = text;
    emit logChanged();
}

void SpotService::trimLog()
{
    if (receive_log::trim(m_log))
        emit logChanged();
    emit logScrollToEnd();
}

bool SpotService::isDuplicate(const QString &text) const { return receive_log::isDuplicate(m_log, text); }

void SpotService::handOffSpot(const QString &kHz, const QString &call, const QString &line)
{
    // Every handed-off spot, even a short one, restarts the idle redraw count.
    m_labelCounter = 0;
    if (line.size() < 3)
        return;
    // The first three characters are cut off, so the board receives the text after "DX ".
    m_board.BandMapSpots(call, kHz, trimBlanks(line.mid(3)));
}

void SpotService::setPolling(bool on)
{
    // A timer id of 0 means no timer, so requesting the current state again does nothing.
    if (on == (m_tick != 0))
        return;
    if (on) {
        m_tick = m_scheduler.every(TickMs, [this] { tick(); });
    } else {
        m_scheduler.cancel(m_tick);
        m_tick = 0;
    }
}

void SpotService::tick()
{
    if (SpotSource *src = currentSource())
        src->poll();
    m_labelCounter += 1;
    // The count passes 360 on the 361st idle tick, about 361 × 333 ms ≈ 120 s after the last spot.
    if (m_labelCounter > IdleRedrawTicks) {
        m_labelCounter = 0;
        if (m_hooks && m_hooks->bandMapShown())
            m_hooks->DisplayBandMapLabels();
    }
}

void SpotService::sourceFailed(const QString &text)
{
    // The current source is closed first, then closePort logs the closed marker and closes the
    // rest. The beep comes last.
    if (SpotSource *src = currentSource())
        src->close();
    appendLog(text);
    closePort();
    trimLog();
    beep();
}

void SpotService::openFailed()
{
    // Only the indicator and the timer are reset: no marker is logged and no source is closed.
    setListening(false);
    setPolling(false);
}

void SpotService::beep()
{
    if (m_hooks)
        m_hooks->beep();
}

} // namespace pal
