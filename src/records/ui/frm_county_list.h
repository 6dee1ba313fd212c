#pragma once
// The county list window: every county of the county table with its
// abbreviation; a click on a county puts its name into the county field of
// the logging window and closes the list.

#include <QDialog>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace pal {

class Session;

class frmCountyList : public QDialog {
    Q_OBJECT
public:
    // `putCounty` receives the county name chosen (the logging window puts
    // it into its county field, replacing the whole text).
    frmCountyList(Session &session, std::function<void(const QString &)> putCounty, QWidget *parent = nullptr);

    QTreeWidget *ListView1 = nullptr;

    // A click on a row: its county name goes to the county field and the
    // window hides. A click beside the rows does nothing.
    void ListView1_Click(QTreeWidgetItem *row);

private:
    std::function<void(const QString &)> m_putCounty;
};

} // namespace pal
