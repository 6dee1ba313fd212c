#pragma once
// The county sent by the in-state station: the county change dialog, and the
// rover dialog that keeps the counties of a county line.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace pal {

class CountyEdit;
class RoverCountyList;
class Session;

// The rover's counties on a county line. The dialog edits the list it is
// given; the owner keeps the dialog (only hidden when it closes) and the
// list for the whole run, so reopening shows the same counties.
class frmCountyChangeRover : public QDialog {
    Q_OBJECT
public:
    frmCountyChangeRover(Session &session, RoverCountyList &counties, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    CountyEdit *Text1 = nullptr;
    QLabel *Label2 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr;

    RoverCountyList &counties() { return m_counties; }
    bool countyInvalid() const { return m_countyInvalid; }

    // The county check of the entry field: false (with a beep, "   Invalid!"
    // and the focus back in the field) when it names no county.
    bool ValidateCounty();
    // Adds the entry field's county to the list and empties the field.
    void AddCounty();
    // Removes entry i (a click on it) and moves the focus to Done.
    void List1_Click(int i);
    // Done: hides the dialog.
    void Command1_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillList();

    Session &m_session;
    RoverCountyList &m_counties;
    bool m_countyInvalid = false;
};

class frmCountyChange : public QDialog {
    Q_OBJECT
public:
    frmCountyChange(Session &session, frmCountyChangeRover &rover, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    CountyEdit *Text1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdMultipleCounties = nullptr;

    bool countyInvalid() const { return m_countyInvalid; }

    // The county check run when the operator leaves the field.
    bool Text1_LostFocus();
    // Done: stores a valid county as the county sent, saves the settings and
    // hides the dialog. A county not in the table is refused like the check.
    void Command1_Click();
    // Opens the rover dialog; when it closes with counties in its list, the
    // first becomes the county typed. Then Done.
    void cmdMultipleCounties_Click();

private:
    Session &m_session;
    frmCountyChangeRover &m_rover;
    bool m_countyInvalid = false;
    QString m_reported; // the text the last failed check reported
};

} // namespace pal
