/*
 * Wraps a QTcpSocket and passes on its connected, readyRead and disconnected signals. Socket
 * errors become a Status through statusOf and go out as failed(), except the far end closing,
 * which disconnected() reports. m_closing is set around each abort() so that the signals the abort
 * raises reach no listener.
 */
#include "platform/devices/qt_tcp_stream.h"

#include <QTcpSocket>

namespace pal {

namespace {

// Maps Qt's socket errors to the program's codes: a failed host lookup counts as NoSuchDevice and
// any unlisted error as Unknown, with the text passed on unchanged.
Status statusOf(QAbstractSocket::SocketError error, const QString &text)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return {StatusCode::ConnectionRefused, text};
    case QAbstractSocket::HostNotFoundError: return {StatusCode::NoSuchDevice, text};
    case QAbstractSocket::SocketTimeoutError: return {StatusCode::Timeout, text};
    case QAbstractSocket::RemoteHostClosedError: return {StatusCode::RemoteClosed, text};
    case QAbstractSocket::SocketAccessError: return {StatusCode::PermissionDenied, text};
    case QAbstractSocket::SocketResourceError: return {StatusCode::NoSpace, text};
    case QAbstractSocket::AddressInUseError: return {StatusCode::DeviceBusy, text};
    case QAbstractSocket::NetworkError: return {StatusCode::IoError, text};
    case QAbstractSocket::UnsupportedSocketOperationError: return {StatusCode::InvalidArgument, text};
    default: return {StatusCode::Unknown, text};
    }
}

} // namespace

QtTcpStream::QtTcpStream(QObject *parent) : TcpStream(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &TcpStream::connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpStream::readyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_closing)
            emit disconnected();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_closing)
            return;
        // The far end closing is reported by disconnected().
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        emit failed(statusOf(error, m_socket->errorString()));
    });
}

QtTcpStream::~QtTcpStream()
{
    m_closing = true;
    m_socket->abort();
}

void QtTcpStream::connectToHost(const QString &host, quint16 port)
{
    // Aborting first drops any earlier connection quietly, so one stream never holds two attempts
    // at once.
    close();
    m_socket->connectToHost(host, port);
}

void QtTcpStream::close()
{
    m_closing = true;
    m_socket->abort();
    m_closing = false;
}

// Only a finished connection counts as open, so write() also returns -1 while a connection is
// still being made.
bool QtTcpStream::isOpen() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

qint64 QtTcpStream::write(const QByteArray &data)
{
    if (!isOpen())
        return -1;
    return m_socket->write(data);
}

QByteArray QtTcpStream::readAll() { return m_socket->readAll(); }

} // namespace pal
