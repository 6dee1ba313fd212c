#pragma once
// The logging window of a station inside Kestmark, with the state grid, the
// DX country list and the view button of the county lists.

#include "logwindow/ui/log_window_base.h"

namespace pal {

class Infrm : public LogWindowBase {
    Q_OBJECT
public:
    Infrm(Session &session, LogWindowServices *services);

    QLabel *Label13 = nullptr; // "Total CW Contacts"
    QLabel *Label6 = nullptr;  // "Total Multipliers"
    QListWidget *List3 = nullptr;
    QPushButton *Command1 = nullptr; // "All Modes" / "Crnt Mode"
    // The state grid: elements 1 to 63 show the state/province table; 64 is a
    // hidden spare.
    std::array<ClickLabel *, 65> Label10{};
    QLabel *lblSecOne = nullptr, *lblSecTwo = nullptr, *lblSecThre = nullptr, *lblSecFour = nullptr,
           *lblSecFive = nullptr, *Label14 = nullptr, *lblSecSix = nullptr, *lblSecEight = nullptr,
           *lblSecNine = nullptr, *lblSecZero = nullptr, *lblSecCA = nullptr;
    QFrame *Line1 = nullptr, *Line6 = nullptr, *Line2 = nullptr, *Line24 = nullptr, *Line19 = nullptr,
           *Line14 = nullptr, *Line9 = nullptr, *Line7 = nullptr, *Line22 = nullptr, *Line4 = nullptr,
           *Line12 = nullptr, *Line10 = nullptr, *Line5 = nullptr;

    // Design rectangle of grid label `row` (1 to 64), in twips.
    static QRectF gridPosition(int row);

protected:
    void placeControls() override;
    std::vector<std::pair<QString, int>> contactColumns() const override;
    std::vector<QListWidget *> countyLists() const override { return {List2, List3}; }
    void showVariantView(LogWindowCore::Parts parts) override;

private:
    void buildGrid();
    void gridMouseOver(int row);
};

} // namespace pal
