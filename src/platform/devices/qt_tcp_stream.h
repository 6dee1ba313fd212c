/*
 * Declares the TcpStream on a QTcpSocket it owns as a child, where m_closing marks the span of an
 * abort() in which the socket's disconnected and error signals are swallowed.
 */
#pragma once
// The TCP byte stream on QTcpSocket.

#include "platform/tcp_stream.h"

class QTcpSocket;

namespace pal {

class QtTcpStream : public TcpStream {
    Q_OBJECT
public:
    explicit QtTcpStream(QObject *parent = nullptr);
    ~QtTcpStream() override;

    void connectToHost(const QString &host, quint16 port) override;
    void close() override;
    bool isOpen() const override;
    qint64 write(const QByteArray &data) override;
    QByteArray readAll() override;

private:
    QTcpSocket *m_socket;
    bool m_closing = false;
};

} // namespace pal
