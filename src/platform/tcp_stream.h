#pragma once
// A TCP byte stream (the Telnet cluster, the packet engine's API). The real
// one wraps QTcpSocket in the devices library; tests use a fake or a
// loopback server.

#include "platform/status.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace pal {

class TcpStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TcpStream() override = default;

    // Starts connecting and returns at once; connected() or failed() follows.
    virtual void connectToHost(const QString &host, quint16 port) = 0;
    // Closes the connection (no disconnected() signal for a close of ours).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 write(const QByteArray &data) = 0;
    virtual QByteArray readAll() = 0;

signals:
    void connected();
    void readyRead();
    // The other side closed the connection.
    void disconnected();
    // Connecting failed, or the connection broke.
    void failed(const pal::Status &status);
};

} // namespace pal
