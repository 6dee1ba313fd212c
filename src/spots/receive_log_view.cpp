#include "spots/receive_log_view.h"

namespace pal {

QString logForView(const QString &raw)
{
    QString out = raw;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

namespace {

// The length as shown of the raw text's first `n` characters. A cut inside
// a CR LF pair keeps the pair's line break: the text after the cut begins
// with its LF.
int shownLength(const QString &raw, qsizetype n)
{
    if (n > 0 && n < raw.size() && raw.at(n - 1) == QLatin1Char('\r') && raw.at(n) == QLatin1Char('\n'))
        --n;
    int pairs = 0;
    for (qsizetype i = 0; i + 1 < n; ++i)
        if (raw.at(i) == QLatin1Char('\r') && raw.at(i + 1) == QLatin1Char('\n'))
            ++pairs;
    return int(n) - pairs;
}

// The part of `now` after the end of `kept` (a prefix of `now`), as shown.
QString tailForView(const QString &kept, const QString &now)
{
    QString tail = now.mid(kept.size());
    // A CR shown already as a line break, now followed by its LF.
    if (kept.endsWith(QLatin1Char('\r')) && tail.startsWith(QLatin1Char('\n')))
        tail.remove(0, 1);
    return logForView(tail);
}

LogViewUpdate reset(const QString &now)
{
    LogViewUpdate u;
    u.reset = true;
    u.text = logForView(now);
    return u;
}

} // namespace

LogViewUpdate planLogView(const QString &shown, const QString &now)
{
    if (shown.isEmpty())
        return reset(now);
    if (now.startsWith(shown)) {
        LogViewUpdate u;
        u.append = tailForView(shown, now);
        return u;
    }
    // Trimmed at the front (and maybe added to): `now` begins with the end
    // of `shown`. The start of `now` is looked for in `shown`.
    const QStringView probe = QStringView(now).left(32);
    if (probe.isEmpty())
        return reset(now);
    for (qsizetype from = 0;;) {
        const qsizetype at = shown.indexOf(probe, from);
        if (at < 0)
            break;
        const QStringView rest = QStringView(shown).mid(at);
        if (now.startsWith(rest)) {
            LogViewUpdate u;
            u.dropShown = shownLength(shown, at);
            u.append = tailForView(rest.toString(), now);
            return u;
        }
        from = at + 1;
    }
    return reset(now);
}

} // namespace pal
