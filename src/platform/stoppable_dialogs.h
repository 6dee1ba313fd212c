#pragma once
// The operator's dialogs for a program that may be told to end (a stop
// signal: a logout, a shutdown, Ctrl+C). Until stop() every call goes to the
// dialogs given; from then on nothing waits for an answer: every question
// takes, at once and unseen, the answer that loses nothing (Cancel where it
// is offered, No to a yes-or-no question, Ok to a notice, no text, no file,
// no colour), and a message's text goes to standard error instead. A
// question already open when stop() comes takes that answer too, whatever
// its box returns.

#include "platform/dialogs.h"

namespace pal {

class StoppableDialogs : public Dialogs {
public:
    explicit StoppableDialogs(Dialogs &dialogs) : m_dialogs(dialogs) {}

    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

    // The answer that loses nothing for a box with these buttons.
    static Answer safeAnswer(Buttons buttons);

    Answer message(const QString &text, const QString &title, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString &details = QString()) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText = QString()) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;
    std::optional<quint32> color(quint32 initial) override;
    void beep() override;

private:
    Dialogs &m_dialogs;
    bool m_stopped = false;
};

} // namespace pal
