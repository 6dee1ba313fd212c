#pragma once
// The county entry field of the county dialogs: typed letters complete the
// county name from the county table, Enter is reported instead of typed,
// and the field tells when the operator leaves it.

#include <QLineEdit>

namespace pal {

class CountyTable;

class CountyEdit : public QLineEdit {
    Q_OBJECT
public:
    CountyEdit(const CountyTable &counties, QWidget *parent = nullptr);

signals:
    void enterPressed();
    // The focus moved to another control of the same window.
    void left();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    const CountyTable &m_counties;
};

} // namespace pal
