#pragma once
// The AGW Packet Engine source. The engine is a separate program reached over
// its TCP API (AgwLink); this source registers the operator's call with it,
// takes every frame that has arrived on each tick, and finds spots both in
// monitored traffic and in the text of a station the operator has connected
// to from the send line (":C CALL", ended with ":D").

#include "platform/devices.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "spots/agw_link.h"
#include "spots/spot_source.h"

#include <functional>
#include <memory>

namespace pal {

// Where the engine listens: settings of the program kept in the settings
// store beside the other spot source settings.
struct AgwEngineAddress {
    static inline const QString Group = QStringLiteral("AGW Packet Engine");
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8000;

    static AgwEngineAddress load(const Registry &registry);
    bool save(Registry &registry, QString *error = nullptr) const;
};

// CR and LF each become CR LF.
QString agwLineEnds(const QString &text);

class AgwSource : public SpotSource {
    Q_OBJECT
public:
    static inline const QString Registered =
        QStringLiteral("\r\n** Successfully connected to AGW Packet Engine **\r\n\r\n");
    static inline const QString CallRequiredTitle = QStringLiteral("Call Sign Required!");
    static inline const QString CallRequiredText =
        QStringLiteral("Please enter your call sign on the setup form to transmit!");
    static inline const QString UnableTitle = QStringLiteral("Unable to connect to the AGW Packet Engine.");
    static inline const QString ConnectCallTitle = QStringLiteral("Call sign Required");
    static inline const QString ConnectCallText =
        QStringLiteral("You must enter a call sign to connect to such as :C Varnholt");
    static inline const QString NotConnected = QStringLiteral(
        "**  Not connected to a station: the text was not sent.  Type :C and a call to connect.\r\n\r\n");
    static inline const QString Caption = QStringLiteral("DX Spotting Setup");

    // The first lines of the registration failure text (box and log).
    static QString unableText();
    // What the receive log gets after a failed registration.
    static QString unableLogText();
    static QString unableBoxText();

    // `ownCall` is the station's call; `address` where the engine listens;
    // `showWindow` shows the spot source window (not modal).
    AgwSource(SpotSourceHost &host, Devices &devices, Dialogs &dialogs, std::function<QString()> ownCall,
              std::function<AgwEngineAddress()> address, std::function<void()> showWindow,
              QObject *parent = nullptr);
    ~AgwSource() override;

    QString name() const override { return QStringLiteral("AGW Packet Engine"); }
    void open(SpotSourceSettings &settings) override;
    // Close Port: a disconnect request for a link that is up, the caption
    // back, and the end of the use of the engine.
    void close() override;
    bool isOpen() const override;
    void send(const QString &text) override;
    void poll() override;

    // One received frame, as a tick handles it (public for tests).
    void handleFrame(const AgwReceived &frame);

    const QString &connectedCall() const { return m_connectedCall; }
    // The spot source window's caption; empty while it keeps its own.
    const QString &caption() const { return m_caption; }
    // The link to the engine (made on the first open); nullptr before.
    AgwLink *link() { return m_link.get(); }

signals:
    void captionChanged(const QString &caption);

private:
    void onRegistered();
    void onRefused();
    void onLost(const QString &reason);
    void setCaption(const QString &caption);

    Devices &m_devices;
    Dialogs &m_dialogs;
    std::function<QString()> m_ownCall;
    std::function<AgwEngineAddress()> m_address;
    std::function<void()> m_showWindow;
    std::unique_ptr<AgwLink> m_link;
    QString m_connectedCall;
    QString m_caption;
    bool m_opened = false;
};

} // namespace pal
