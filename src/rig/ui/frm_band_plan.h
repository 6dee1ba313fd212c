#pragma once
// The band privileges chart: for the licence class chosen with one of six
// buttons, one bar per band with the class's ranges laid on it (CW blue,
// phone green), from BandPlan.txt. It opens on Extra. The geometry comes from
// LayoutPrivileges (rig/privileges_chart.h); this window paints it and
// answers tooltips.

#include "rig/band_plan.h"
#include "rig/privileges_chart.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace pal {

class Dialogs;

class frmBandPlan : public QDialog {
    Q_OBJECT
public:
    // Reads BandPlan.txt from `workDir`; a file that cannot be read gives the
    // box "Band data not available." and an empty chart.
    frmBandPlan(const QString &workDir, Dialogs &dialogs, QWidget *parent = nullptr);

    // Draws the chart of a class letter ("N", "T", "P", "G", "A", "E").
    void DrawPrivileges(const QString &licenceClass);
    const rig::PrivilegesChart &chart() const { return m_chart; }
    // The tooltip at a point of the window (segments over bars), empty if none.
    QString tooltipAt(const QPointF &pos) const;

    // Where each segment's caption is drawn, and in which font: on the
    // segment when it fits there, else beside its bar.
    struct Caption {
        int segment = 0; // index into chart().segments
        QString text;
        QRectF rect;
        QFont font;
        bool onSegment = true;
    };
    const QList<Caption> &captions() const { return m_captions; }

    std::array<QPushButton *, 6> cmdClass{}; // "Novice" ... "Extra"
    QPushButton *Command7 = nullptr;        // "Done"
    QLabel *Label1 = nullptr;               // effective date
    QLabel *Label2 = nullptr;               // title
    QLabel *Label3 = nullptr;               // key "CW"
    QLabel *Label4 = nullptr;               // key "Phone"

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void place();
    double fontFactor() const;
    double ruleY() const;
    QFont segmentFont() const;
    void placeCaptions();

    QList<rig::BandPlanRow> m_rows;
    QString m_class;
    bool m_loaded = false;
    rig::PrivilegesChart m_chart;
    QList<Caption> m_captions;
};

} // namespace pal
