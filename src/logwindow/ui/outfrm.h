#pragma once
// The logging window of a station outside Kestmark.

#include "logwindow/ui/log_window_base.h"

namespace pal {

class Outfrm : public LogWindowBase {
    Q_OBJECT
public:
    Outfrm(Session &session, LogWindowServices *services);

    QLabel *Label10 = nullptr; // "Total CW Contacts"
    QLabel *Label13 = nullptr; // "Total Multipliers"
    QFrame *Line8 = nullptr;

protected:
    void placeControls() override;
    std::vector<std::pair<QString, int>> contactColumns() const override;
    void showVariantView(LogWindowCore::Parts parts) override;
};

} // namespace pal
