/*
 * Feeds the packet engine into the spot list. open checks the operator's call, creates the AgwLink
 * once and starts it with the configured address; its signals start polling, report a refusal in a
 * dialog and the log, or report a lost link. Each poll sends every queued frame through
 * handleFrame, which logs text, hands DX lines to the host and follows one connected station from
 * 'c' and 'd' frames, changing the caption. send turns typed ":C call" and ":D" into link requests
 * and other text into data for that station.
 */
#include "spots/agw_source.h"

#include "platform/registry.h"
#include "shell/same_text.h"

namespace pal {

namespace {

// Blanks off both ends; line ends stay.
QString trimBlanks(const QString &text)
{
    // Only spaces are trimmed; tabs and line ends are kept.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

AgwEngineAddress AgwEngineAddress::load(const Registry &registry)
{
    AgwEngineAddress a;
    // An empty host keeps the default, and so does a port that is not a number or lies outside 1
    // to 65535, such as "70000".
    const QString host = registry.GetSetting(RegistryAppName, Group, QStringLiteral("Host")).trimmed();
    if (!host.isEmpty())
        a.host = host;
    bool ok = false;
    const uint port = registry.GetSetting(RegistryAppName, Group, QStringLiteral("Port")).trimmed().toUInt(&ok);
    if (ok && port > 0 && port <= 65535)
        a.port = quint16(port);
    return a;
}

bool AgwEngineAddress::save(Registry &registry, QString *error) const
{
    // The port is saved only when the host was; `error` holds the first failure.
    return registry.SaveSetting(RegistryAppName, Group, QStringLiteral("Host"), host, error) &&
           registry.SaveSetting(RegistryAppName, Group, QStringLiteral("Port"), QString::number(port), error);
}

// Each CR and each LF becomes CR LF separately: "a\nb" gives "a\r\nb", while "a\r\nb" gives
// "a\r\n\r\nb".
QString agwLineEnds(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            out += CrLf;
        else
            out += c;
    }
    return out;
}

QString AgwSource::unableText()
{
    // The shared beginning; the dialog and the log add different steps.
    return QStringLiteral("Unable to connect to the AGW Packet Engine.  To use the AGW Packet Engine to send and "
                          "receive packet with your soundcard or devices such a Baypac:") +
           CrLf + CrLf + QStringLiteral("- Download the freely available software from the AGW Packet Engine website.");
}

QString AgwSource::unableBoxText()
{
    return unableText() + CrLf + CrLf +
           QStringLiteral("- Make sure the AGW Packet Engine software is running and configure it as described on "
                          "the AGW Packet Engine website.");
}

QString AgwSource::unableLogText()
{
    return unableText() + CrLf + CrLf +
           QStringLiteral("- Run the Packet Engine software and configure it as described on the AGW Packet Engine "
                          "website for your sound card or TNC.") +
           CrLf + CrLf + QStringLiteral("- Click Open from this program.") + CrLf + CrLf;
}

AgwSource::AgwSource(SpotSourceHost &host, Devices &devices, Dialogs &dialogs, std::function<QString()> ownCall,
                     std::function<AgwEngineAddress()> address, std::function<void()> showWindow, QObject *parent)
    : SpotSource(host, parent), m_devices(devices), m_dialogs(dialogs), m_ownCall(std::move(ownCall)),
      m_address(std::move(address)), m_showWindow(std::move(showWindow))
{
}

AgwSource::~AgwSource()
{
    if (!m_link)
        return;
    // The window's unload: a link that is up is asked to end.
    if (!m_connectedCall.isEmpty())
        m_link->putData(m_connectedCall, {}, 'd');
    m_link->close();
}

// Open means the link exists and is anywhere past Closed, connecting included.
bool AgwSource::isOpen() const { return m_link && m_link->state() != AgwLink::State::Closed; }

void AgwSource::open(SpotSourceSettings &)
{
    // Without a call provider the call is empty and opening is refused.
    const QString call = m_ownCall ? trimBlanks(m_ownCall()) : QString();
    if (call.isEmpty()) {
        host().beep();
        m_dialogs.message(CallRequiredText, CallRequiredTitle);
        // Nothing is open, so nothing says it listens.
        host().openFailed();
        return;
    }
    // The link is made once and kept for later opens, so its signals are connected only once.
    if (!m_link) {
        m_link = std::make_unique<AgwLink>(m_devices.makeTcpStream(), m_devices.scheduler());
        connect(m_link.get(), &AgwLink::registered, this, &AgwSource::onRegistered);
        connect(m_link.get(), &AgwLink::refused, this, &AgwSource::onRefused);
        connect(m_link.get(), &AgwLink::lost, this, &AgwSource::onLost);
    }
    // Set before start(), which may emit refused() within the call when there is no stream, so
    // onRefused can clear it.
    m_opened = true;
    m_connectedCall.clear();
    const AgwEngineAddress a = m_address ? m_address() : AgwEngineAddress();
    m_link->start(a.host, a.port, call);
}

void AgwSource::onRegistered()
{
    // Polling starts only once the call is registered.
    host().setPolling(true);
    host().appendLog(Registered);
}

void AgwSource::onRefused()
{
    // The link has closed its connection to the engine already.
    m_opened = false;
    m_dialogs.message(unableBoxText(), UnableTitle);
    host().openFailed();
    host().appendLog(unableLogText());
    if (m_showWindow)
        m_showWindow();
}

void AgwSource::onLost(const QString &reason)
{
    m_connectedCall.clear();
    setCaption(Caption);
    host().sourceFailed(CrLf + QStringLiteral("** Connection to the AGW Packet Engine lost: %1 **").arg(reason));
}

void AgwSource::close()
{
    // m_opened covers a link that was lost: its state is Closed but the source still counts as
    // open. m_opened is only set after m_link exists, so m_link is non-null below.
    if (!m_opened && !isOpen())
        return;
    // The connected station is told to disconnect before the connection to the engine closes.
    if (!m_connectedCall.isEmpty())
        m_link->putData(m_connectedCall, {}, 'd');
    setCaption(Caption);
    m_connectedCall.clear();
    m_link->close();
    m_opened = false;
}

void AgwSource::setCaption(const QString &caption)
{
    // captionChanged() is emitted only when the caption really changes.
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

void AgwSource::poll()
{
    // Every frame that has arrived, so a busy channel never builds a backlog.
    if (!m_link)
        return;
    for (const AgwReceived &f : m_link->takeFrames())
        handleFrame(f);
}

void AgwSource::handleFrame(const AgwReceived &frame)
{
    const QString &from = frame.from;
    // The form shown for monitored traffic: kind letter, sender, a blank, then data, as in
    // "UDB0XYZ hello".
    const QString shown = agwLineEnds(QChar::fromLatin1(frame.kind) + from + QLatin1Char(' ') + frame.text);
    QString text = agwLineEnds(frame.text);
    if (m_connectedCall.isEmpty()) {
        // A monitored frame begins with the engine's header line.
        const qsizetype lf = text.indexOf(QLatin1Char('\n'));
        text = trimBlanks(lf >= 0 ? text.mid(lf + 1) : text);
    }
    // A frame that is only a line end becomes empty.
    if (text == CrLf)
        text.clear();
    // A closing double line end is reduced to one; a text of just "\r\n\r\n" (size 4) is left as
    // it is.
    if (text.size() > 4 && text.endsWith(CrLf + CrLf))
        text.chop(2);

    // "DX" at position 0 or 1 marks a spot line; the host's duplicate check stops the same line
    // being logged twice. The two fields are cut from fixed columns 15 to 23 and 26 to 38, then
    // trimmed.
    const qsizetype dx = text.indexOf(QLatin1String("DX"), 0, Qt::CaseInsensitive);
    if ((dx == 0 || dx == 1) && !host().isDuplicate(text)) {
        host().appendLog(text);
        host().handOffSpot(trimBlanks(text.mid(15, 9)), trimBlanks(text.mid(26, 13)), text);
        host().trimLog();
    }
    const bool connected = !m_connectedCall.isEmpty();
    const bool startsDx = text.startsWith(QLatin1String("DX"), Qt::CaseInsensitive);
    // While connected, only the connected station's text is logged, and not when only DX is listed
    // or when the line starts with DX.
    if (connected && sameText(from, m_connectedCall) && !host().listDxOnly() && !startsDx) {
        host().appendLog(text);
        host().trimLog();
    }
    // Without a connection the shown form is logged unless it holds "DX " anywhere.
    if (!connected && !host().listDxOnly() && !shown.contains(QLatin1String("DX "), Qt::CaseInsensitive) &&
        !startsDx) {
        host().appendLog(shown);
        host().trimLog();
    }
    // Only a 'd' from the connected station ends the connection; others are merely logged.
    if (frame.kind == 'd' && connected && sameText(from, m_connectedCall)) {
        host().beep();
        host().beep();
        host().appendLog(CrLf + QStringLiteral("** Disconnected from ") + m_connectedCall + QStringLiteral(" **") + CrLf);
        host().trimLog();
        setCaption(Caption);
        m_connectedCall.clear();
    } else if (frame.kind == 'c' && !connected) {
        m_connectedCall = from;
        host().appendLog(QStringLiteral("** Connected to ") + from + QStringLiteral(" **"));
        setCaption(Caption + QStringLiteral(" - Connected to ") + from);
        host().trimLog();
        host().beep();
    }
}

void AgwSource::send(const QString &text)
{
    const bool registered = m_link && m_link->isRegistered();
    // Commands need a registered link; otherwise they are dropped without a message.
    if (text.startsWith(QLatin1Char(':'))) {
        if (!registered)
            return;
        // The letter is the second character, the argument everything after it: ":c db0xyz" gives
        // 'C' and "DB0XYZ". Letters other than C and D do nothing.
        const QChar letter = text.size() > 1 ? text.at(1).toUpper() : QChar();
        const QString argument = trimBlanks(text.mid(2));
        if (letter == QLatin1Char('D')) {
            if (!m_connectedCall.isEmpty())
                m_link->putData(m_connectedCall, {}, 'd');
        } else if (letter == QLatin1Char('C')) {
            const QString target = argument.toUpper();
            if (target.isEmpty()) {
                m_dialogs.message(ConnectCallText, ConnectCallTitle);
            } else {
                m_link->putData(target, {}, 'c');
                m_link->putData(target, {}, 'P');
            }
        }
        return;
    }
    if (!m_connectedCall.isEmpty() && registered) {
        // Sent as Latin-1 with a CR appended: "hi" goes out as "hi\r".
        m_link->putData(m_connectedCall, text.toLatin1() + '\r', 'D');
        return;
    }
    // Typed while no station is connected: say so instead of dropping it.
    host().appendLog(NotConnected);
    host().trimLog();
}

} // namespace pal
