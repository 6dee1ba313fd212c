/*
 * Implements the Dialogs interface with Qt's standard dialogs, each shown modally over the widget
 * held in m_parent. setParent can change that widget between calls.
 */
#pragma once
// The operator's dialogs as Qt shows them.

#include "platform/dialogs.h"

class QWidget;

namespace pal {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                   const QString &details) override;
    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &title, const QString &dir, const QString &filter) override;
    std::optional<quint32> color(quint32 initial) override;
    void beep() override;

private:
    // Never deleted by this class; when it is null the dialogs open without a parent window.
    QWidget *m_parent;
};

} // namespace pal
