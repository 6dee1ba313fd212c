#pragma once
// The benchmark programs' dialogs: nobody answers; a message box is counted
// and written to standard error so that a run that met one shows it.

#include "platform/dialogs.h"

#include <cstdio>

namespace pal::bench {

class BenchDialogs : public Dialogs {
public:
    int shown = 0;
    Answer message(const QString &text, const QString &title, Buttons, Icon, const QString &details) override
    {
        ++shown;
        std::fprintf(stderr, "  (box \"%s\": %s%s%s)\n", qPrintable(title), qPrintable(text),
                     details.isEmpty() ? "" : " ", qPrintable(details));
        return Answer::Ok;
    }
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<quint32> color(quint32) override { return std::nullopt; }
    void beep() override {}
};

} // namespace pal::bench
