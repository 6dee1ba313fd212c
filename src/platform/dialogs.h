#pragma once
// Everything that asks the operator something goes through this interface, so
// that tests can answer without a person and windows never call a dialog
// class directly.

#include <QString>
#include <QStringList>
#include <optional>

namespace pal {

class Dialogs {
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Dialogs() = default;

    // A message box. `details`, when given, is shown with the text, set apart
    // from it: the system's reason behind a failure the text names.
    virtual Answer message(const QString &text, const QString &title, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None, const QString &details = QString()) = 0;

    // Input box: the typed text, or an empty text on Cancel (as the operator
    // sees it, both mean "no answer").
    virtual QString input(const QString &prompt, const QString &title,
                          const QString &defaultText = QString()) = 0;

    // File dialogs: the chosen path, or an empty text when cancelled.
    virtual QString openFileName(const QString &title, const QString &dir,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &title, const QString &dir,
                                 const QString &filter) = 0;

    // Colour dialog with the platform's colour number (red in the lowest byte);
    // nothing when cancelled.
    virtual std::optional<quint32> color(quint32 initial) = 0;

    virtual void beep() = 0;
};

} // namespace pal
