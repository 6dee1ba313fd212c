#pragma once
// Cuts the text a TNC sends into lines. A line is the text after one LF up to
// and including the next LF (a CR before it stays part of the line). Text
// before the first LF is dropped; the cutter starts with one LF of its own
// so that the first line after a start counts. The rest of a line waits
// for more input.

#include <QString>
#include <QStringList>

namespace pal {

class TncLineCutter {
public:
    TncLineCutter() { reset(); }

    // Adds received text and returns the lines it completes, in order.
    QStringList feed(const QString &text);
    // Back to the starting state: a half line from an earlier connection is
    // not glued to the next one.
    void reset() { m_buffer = QStringLiteral("\n"); }
    const QString &pending() const { return m_buffer; }

    // Longest half line kept while waiting for its LF.
    static constexpr int MaxLine = 4096;

private:
    QString m_buffer;
};

} // namespace pal
