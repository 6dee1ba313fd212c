/*
 * Each call checks the stop flag before handing on to the wrapped dialogs and again after they
 * return. A stop that arrives while a box is open therefore still replaces its answer with the
 * safe one. Once stopped, a message becomes one line on standard error, and the other questions
 * return empty at once.
 */
#include "platform/stoppable_dialogs.h"

#include <cstdio>

namespace pal {

Dialogs::Answer StoppableDialogs::safeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    // A yes-or-no box without Cancel falls to No; every box that offers Cancel falls to Cancel.
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel: break;
    }
    return Answer::Cancel;
}

Dialogs::Answer StoppableDialogs::message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                          const QString &details)
{
    if (m_stopped) {
        // The line reads "title: text", then the details in brackets. CR LF become spaces, and
        // simplified() collapses runs of whitespace, so "Port\r\nbusy" prints as "Port busy".
        QString line = title.isEmpty() ? text : title + QStringLiteral(": ") + text;
        if (!details.isEmpty())
            line += QStringLiteral(" (") + details + QLatin1Char(')');
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        std::fprintf(stderr, "pallistor: %s\n", qPrintable(line.simplified()));
        return safeAnswer(buttons);
    }
    const Answer answer = m_dialogs.message(text, title, buttons, icon, details);
    return m_stopped ? safeAnswer(buttons) : answer;
}

QString StoppableDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    if (m_stopped)
        return {};
    const QString text = m_dialogs.input(prompt, title, defaultText);
    return m_stopped ? QString() : text;
}

QString StoppableDialogs::openFileName(const QString &title, const QString &dir, const QString &filter)
{
    if (m_stopped)
        return {};
    const QString name = m_dialogs.openFileName(title, dir, filter);
    return m_stopped ? QString() : name;
}

QString StoppableDialogs::saveFileName(const QString &title, const QString &dir, const QString &filter)
{
    if (m_stopped)
        return {};
    const QString name = m_dialogs.saveFileName(title, dir, filter);
    return m_stopped ? QString() : name;
}

std::optional<quint32> StoppableDialogs::color(quint32 initial)
{
    if (m_stopped)
        return std::nullopt;
    const std::optional<quint32> c = m_dialogs.color(initial);
    return m_stopped ? std::nullopt : c;
}

void StoppableDialogs::beep()
{
    // Once stopped, no sound is made, in keeping with the unseen answers above.
    if (!m_stopped)
        m_dialogs.beep();
}

} // namespace pal
