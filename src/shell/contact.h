#pragma once
// One logged contact, as held in memory and as one line of log.txt.
//
// The texts are kept as log.txt holds them: their UTF-8 bytes end to end in
// one buffer per contact, with where each one ends. Reading a field as a
// QString makes one; the passes over the whole log (reading and writing the
// file, the counts, the exports) read the bytes instead, which for nearly
// every contact are plain ASCII.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <string>

namespace pal {

// The texts of a contact, in the order of its log.txt line (the number,
// field 16, stands between Band and Spare17).
enum class LogField : quint8 {
    Call,       // call worked, upper case; "/M" at the end for a mobile
    RstSent,    // report sent
    RstRcvd,    // report received
    Spc,        // state, province or DX country (in-state log)
    County,     // county received
    Spare6,
    CountySent, // own county at the time (in-state log)
    Spare8,
    Spare9,
    Spare10,
    Spare11,
    Date,       // UTC "yyyy/mm/dd"
    Time,       // UTC "hh:mm:ss", or typed "hh:mm" after the contest
    Mode,       // "PH", "CW" or "DG"
    Band,       // metres, e.g. "40"
    Spare17,
    Spare18,
    Freq,       // MHz as "#####.##0", or empty
};

class ContactRecord {
public:
    static constexpr int TextFields = 18;

    ContactRecord() = default;
    ContactRecord(const ContactRecord &) = default;
    ContactRecord &operator=(const ContactRecord &) = default;
    // A record moved from is left empty.
    ContactRecord(ContactRecord &&o) noexcept
        : m_bytes(std::move(o.m_bytes)), m_ends(o.m_ends), m_spare16(o.m_spare16), m_revision(o.m_revision),
          m_ascii(o.m_ascii)
    {
        o.clear();
    }
    ContactRecord &operator=(ContactRecord &&o) noexcept
    {
        if (this != &o) {
            m_bytes = std::move(o.m_bytes);
            m_ends = o.m_ends;
            m_spare16 = o.m_spare16;
            m_revision = o.m_revision;
            m_ascii = o.m_ascii;
            o.clear();
        }
        return *this;
    }

    // Each text as a string of its own.
    QString text(LogField f) const { return QString::fromUtf8(utf8(f)); }
    QString LogCall() const { return text(LogField::Call); }
    QString LogRstSent() const { return text(LogField::RstSent); }
    QString LogRstRcvd() const { return text(LogField::RstRcvd); }
    QString LogSpc() const { return text(LogField::Spc); }
    QString LogCounty() const { return text(LogField::County); }
    QString LogCountySent() const { return text(LogField::CountySent); }
    QString LogDate() const { return text(LogField::Date); }
    QString LogTime() const { return text(LogField::Time); }
    QString LogMode() const { return text(LogField::Mode); }
    QString LogBand() const { return text(LogField::Band); }
    double LogSpare16() const { return m_spare16; }
    QString LogFreq() const { return text(LogField::Freq); }

    void setText(LogField f, QStringView value);
    void setLogCall(const QString &v) { setText(LogField::Call, v); }
    void setLogRstSent(const QString &v) { setText(LogField::RstSent, v); }
    void setLogRstRcvd(const QString &v) { setText(LogField::RstRcvd, v); }
    void setLogSpc(const QString &v) { setText(LogField::Spc, v); }
    void setLogCounty(const QString &v) { setText(LogField::County, v); }
    void setLogCountySent(const QString &v) { setText(LogField::CountySent, v); }
    void setLogDate(const QString &v) { setText(LogField::Date, v); }
    void setLogTime(const QString &v) { setText(LogField::Time, v); }
    void setLogMode(const QString &v) { setText(LogField::Mode, v); }
    void setLogBand(const QString &v) { setText(LogField::Band, v); }
    void setLogSpare16(double v)
    {
        m_spare16 = v;
        m_revision = nextRevision();
    }
    void setLogFreq(const QString &v) { setText(LogField::Freq, v); }

    // A text's UTF-8 bytes, valid until the record changes or goes.
    QByteArrayView utf8(LogField f) const
    {
        const quint32 b = begin(f);
        return QByteArrayView(m_bytes.data() + b, qsizetype(m_ends[size_t(f)] - b));
    }
    // All the texts' bytes end to end.
    QByteArrayView allUtf8() const { return QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size())); }
    // Whether every text is ASCII: then each byte is one character.
    bool isAscii() const { return m_ascii; }

    // All the texts at once from their bytes in a file (the log reader).
    // Bytes that are not UTF-8 are taken as QString::fromUtf8 reads them.
    void assign(const std::array<QByteArrayView, TextFields> &texts, double spare16);

    // A number that changes whenever the record does: a copy keeps it, so
    // two records of one revision hold the same texts. (Records made empty
    // share revision 0.) Lets a view that shows a record tell cheaply that it
    // still shows it as it is.
    quint64 revision() const { return m_revision; }

    // The same texts and number (whatever the revisions).
    bool operator==(const ContactRecord &o) const
    {
        return m_ends == o.m_ends && m_bytes == o.m_bytes && m_spare16 == o.m_spare16;
    }

private:
    quint32 begin(LogField f) const { return f == LogField::Call ? 0 : m_ends[size_t(f) - 1]; }
    static quint64 nextRevision();
    void clear()
    {
        m_bytes.clear();
        m_ends = {};
        m_spare16 = 0;
        m_revision = 0;
        m_ascii = true;
    }

    std::string m_bytes;                    // the texts' UTF-8 bytes, end to end
    std::array<quint32, TextFields> m_ends{}; // where each text ends in m_bytes
    double m_spare16 = 0;
    quint64 m_revision = 0;
    bool m_ascii = true;
};

// A record's texts as UTF-16 views, for code written on QStringView that
// reads many of them: ASCII texts are widened into a buffer of its own,
// others converted one by one. The views hold until the next fill().
class ContactTexts {
public:
    ContactTexts() = default;
    ContactTexts(const ContactTexts &) = delete;
    ContactTexts &operator=(const ContactTexts &) = delete;

    void fill(const ContactRecord &r);
    QStringView operator[](LogField f) const { return m_views[size_t(f)]; }

private:
    static constexpr qsizetype Room = 512;
    char16_t m_buffer[Room];
    std::array<QString, ContactRecord::TextFields> m_strings;
    std::array<QStringView, ContactRecord::TextFields> m_views;
};

} // namespace pal
