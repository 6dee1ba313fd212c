/*
 * Builds and parses the packet engine's frames, each a 36-byte header plus data. encode writes
 * port, kind, PID, the two call fields and the little-endian data length into a zeroed header,
 * then appends the data; the small request builders fill only the fields each request needs.
 * Decoder::feed keeps a stream cut anywhere in m_buffer, takes out every whole frame it holds, and
 * leaves the rest for the next call. A length above MaxDataLength marks the decoder broken until
 * reset().
 */
#include "spots/agw_frame.h"

#include <QtEndian>

namespace pal::agw {

namespace {

void putCall(QByteArray &out, int at, const QString &call)
{
    // Cut to nine bytes so at least one NUL from the zeroed header always ends the field:
    // "dl1abcdefgh" becomes "DL1ABCDEF".
    const QByteArray bytes = call.trimmed().toUpper().toLatin1().left(CallFieldSize - 1);
    for (int i = 0; i < bytes.size(); ++i)
        out[at + i] = bytes[i];
}

QString getCall(const QByteArray &in, int at)
{
    // The call ends at the first NUL; a field without one takes all ten bytes.
    QByteArray field = in.mid(at, CallFieldSize);
    const int nul = field.indexOf('\0');
    if (nul >= 0)
        field.truncate(nul);
    return QString::fromLatin1(field).trimmed();
}

AgwFrame frame(char kind, const QString &from = {}, const QString &to = {}, QByteArray data = {})
{
    AgwFrame f;
    f.kind = kind;
    f.callFrom = from;
    f.callTo = to;
    f.data = std::move(data);
    return f;
}

} // namespace

QByteArray encode(const AgwFrame &f)
{
    // Zero-filled, so reserved bytes, the user value and call padding are NUL without being
    // written.
    QByteArray out(HeaderSize, '\0');
    out[0] = char(f.port);
    out[4] = f.kind;
    out[6] = char(f.pid);
    putCall(out, 8, f.callFrom);
    putCall(out, 18, f.callTo);
    qToLittleEndian<quint32>(quint32(f.data.size()), out.data() + 28);
    out.append(f.data);
    return out;
}

AgwFrame registerCall(const QString &ownCall) { return frame('X', ownCall); }
AgwFrame toggleMonitoring() { return frame('m'); }
AgwFrame askPortInfo() { return frame('G'); }

AgwFrame connectTo(const QString &ownCall, const QString &target)
{
    return frame('C', ownCall, target);
}

AgwFrame disconnectFrom(const QString &ownCall, const QString &target)
{
    return frame('d', ownCall, target);
}

AgwFrame sendData(const QString &ownCall, const QString &target, const QByteArray &data)
{
    AgwFrame f = frame('D', ownCall, target, data);
    f.pid = 0xF0; // no layer 3
    return f;
}

bool registrationAccepted(const AgwFrame &answer)
{
    return answer.kind == 'X' && !answer.data.isEmpty() && answer.data.at(0) == 1;
}

QString dataText(const AgwFrame &f)
{
    QByteArray d = f.data;
    // Every trailing NUL goes, not just one.
    while (d.endsWith('\0'))
        d.chop(1);
    return QString::fromLatin1(d);
}

QList<AgwFrame> Decoder::feed(const QByteArray &bytes)
{
    QList<AgwFrame> frames;
    // Once broken, input is dropped and no frames come out until reset().
    if (m_broken)
        return frames;
    m_buffer.append(bytes);
    int at = 0;
    // A whole header is needed before the length at offset 28 can be read.
    while (m_buffer.size() - at >= HeaderSize) {
        const char *h = m_buffer.constData() + at;
        const quint32 length = qFromLittleEndian<quint32>(h + 28);
        // Checked before waiting for the data, so a garbage length never makes the buffer wait for
        // gigabytes; the buffered bytes are dropped.
        if (length > MaxDataLength) {
            m_broken = true;
            m_buffer.clear();
            return frames;
        }
        // A frame not yet complete stays buffered: with a 10-byte data length and 40 bytes left,
        // the loop stops and all 40 wait for more.
        if (m_buffer.size() - at < HeaderSize + qsizetype(length))
            break;
        AgwFrame f;
        f.port = quint8(h[0]);
        f.kind = h[4];
        f.pid = quint8(h[6]);
        const QByteArray header = m_buffer.mid(at, HeaderSize);
        f.callFrom = getCall(header, 8);
        f.callTo = getCall(header, 18);
        f.data = m_buffer.mid(at + HeaderSize, length);
        frames.append(f);
        at += HeaderSize + int(length);
    }
    // Consumed bytes are removed once, after the loop, so the offset `at` stays valid while frames
    // are taken out.
    m_buffer.remove(0, at);
    return frames;
}

void Decoder::reset()
{
    m_buffer.clear();
    m_broken = false;
}

} // namespace pal::agw
