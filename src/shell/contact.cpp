/*
 * Keeps a contact's texts in ContactRecord's single UTF-8 buffer and turns them into UTF-16 views
 * for ContactTexts. setText replaces one field's bytes in place and moves the end offsets of that
 * field and every later field. assign rebuilds the whole buffer from the log reader's byte views,
 * passing any text that is not ASCII through QString. Both keep the ASCII flag current and take a
 * fresh revision from one counter shared by every record. ContactTexts::fill reads allUtf8 and
 * each field's length, so its views follow the record's field order.
 */
#include "shell/contact.h"

#include <QByteArray>

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pal {

namespace {
// ORs every byte together so that one compare at the end shows whether any byte has the high bit
// set; empty input gives true.
bool asciiBytes(const char *p, size_t n)
{
    unsigned char bits = 0;
    for (size_t i = 0; i < n; ++i)
        bits |= static_cast<unsigned char>(p[i]);
    return bits < 0x80;
}
} // namespace

quint64 ContactRecord::nextRevision()
{
    static std::atomic<quint64> last{0};
    // fetch_add returns the previous value, so the first revision handed out is 1 and 0 stays free
    // for records made empty; being atomic, each call gets its own number even across threads.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ContactRecord::setText(LogField f, QStringView value)
{
    const quint32 b = begin(f);
    const quint32 e = m_ends[size_t(f)];
    // Only when every UTF-16 unit is below 0x80 can each one be stored as a single byte.
    bool ascii = true;
    for (QChar c : value)
        ascii = ascii && c.unicode() < 0x80;
    qsizetype n = value.size();
    if (ascii) {
        // The old e-b bytes are swapped for n placeholder bytes, which are then overwritten; for
        // example, Band "40" set to "160" grows the buffer by one byte.
        m_bytes.replace(b, e - b, size_t(n), '\0');
        char *d = m_bytes.data() + b;
        for (qsizetype i = 0; i < n; ++i)
            d[i] = char(value[i].unicode());
    } else {
        const QByteArray bytes = value.toUtf8();
        n = bytes.size();
        m_bytes.replace(b, e - b, bytes.constData(), size_t(n));
    }
    // With the same example, shift is 3-2 = 1, and the ends of Band and every later field move by
    // 1; earlier ends stay because begin(f) does not change.
    const qint64 shift = qint64(n) - qint64(e - b);
    for (size_t i = size_t(f); i < m_ends.size(); ++i)
        m_ends[i] = quint32(qint64(m_ends[i]) + shift);
    // If both the new text and the record were ASCII, no scan is needed; otherwise the whole
    // buffer is scanned, because the replaced text may have been the only non-ASCII one.
    m_ascii = ascii && m_ascii ? true : asciiBytes(m_bytes.data(), m_bytes.size());
    m_revision = nextRevision();
}

void ContactRecord::assign(const std::array<QByteArrayView, TextFields> &texts, double spare16)
{
    m_spare16 = spare16;
    m_revision = nextRevision();
    size_t total = 0;
    for (QByteArrayView t : texts)
        total += size_t(t.size());
    // The texts are a few bytes each: copied byte by byte, which costs less
    // than a call to memcpy for each, with the test for ASCII on the way.
    m_bytes.resize(total);
    char *const start = m_bytes.data();
    char *d = start;
    unsigned char bits = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const char *s = texts[i].data();
        const qsizetype n = texts[i].size();
        for (qsizetype k = 0; k < n; ++k) {
            bits |= static_cast<unsigned char>(s[k]);
            d[k] = s[k];
        }
        d += n;
        m_ends[i] = quint32(d - start);
    }
    // Input that is all ASCII is final here, since its bytes need no conversion.
    m_ascii = bits < 0x80;
    if (m_ascii)
        return;
    // Each text as a string would read it: bytes that are not UTF-8 become
    // replacement characters, as they were shown.
    std::array<QByteArray, TextFields> normal;
    std::array<QByteArrayView, TextFields> views;
    for (size_t i = 0; i < texts.size(); ++i) {
        // ASCII texts are kept as given; any other text goes through QString, so bytes that are
        // not valid UTF-8 become the replacement character's bytes, which can change the text's
        // length.
        if (asciiBytes(texts[i].data(), size_t(texts[i].size()))) {
            views[i] = texts[i];
        } else {
            normal[i] = QString::fromUtf8(texts[i]).toUtf8();
            views[i] = normal[i];
        }
    }
    // The total is recounted because converted texts may differ in length from the raw ones.
    total = 0;
    for (QByteArrayView v : views)
        total += size_t(v.size());
    std::string bytes(total, '\0');
    quint32 at = 0;
    for (size_t i = 0; i < views.size(); ++i) {
        // Empty views are skipped so memcpy is never given their pointer.
        if (!views[i].isEmpty())
            std::memcpy(bytes.data() + at, views[i].data(), size_t(views[i].size()));
        at += quint32(views[i].size());
        m_ends[i] = at;
    }
    m_bytes = std::move(bytes);
    m_ascii = asciiBytes(m_bytes.data(), m_bytes.size());
}

void ContactTexts::fill(const ContactRecord &r)
{
    const QByteArrayView all = r.allUtf8();
    // The fast path needs every byte to be ASCII, so that one byte is one UTF-16 unit, and all of
    // them to fit the 512-unit buffer; otherwise each field becomes its own QString.
    if (r.isAscii() && all.size() <= Room) {
        // ASCII bytes widened to UTF-16, sixteen at a time where the
        // processor has the instructions for it.
        const char *src = all.data();
        const qsizetype n = all.size();
        qsizetype i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // Each 16-byte load is interleaved with zeros, the low 8 bytes going to units i..i+7 and
        // the high 8 to i+8..i+15; for example, 40 bytes take two rounds for 32, and the loop
        // below does the last 8.
        for (; i + 16 <= n; i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(m_buffer + i), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(m_buffer + i + 8), _mm_unpackhi_epi8(bytes, zero));
        }
#endif
        for (; i < n; ++i)
            m_buffer[i] = char16_t(static_cast<unsigned char>(src[i]));
        qsizetype at = 0;
        // Because bytes and units match one to one, each field's byte length is also its step
        // through the buffer.
        for (size_t f = 0; f < m_views.size(); ++f) {
            const qsizetype length = r.utf8(LogField(f)).size();
            m_views[f] = QStringView(m_buffer + at, length);
            at += length;
        }
        return;
    }
    for (size_t f = 0; f < m_views.size(); ++f) {
        // m_strings keeps each converted string alive while its view points into it.
        m_strings[f] = r.text(LogField(f));
        m_views[f] = m_strings[f];
    }
}

} // namespace pal
