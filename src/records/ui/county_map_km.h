#pragma once
// The county map window: the counties of Kestmark, every county worked
// painted in a colour of its own, and the name of the county under the
// pointer. Painted afresh on every opening.

#include "records/ui/county_map_picture.h"

#include <QDialog>
#include <QStringList>

class QLabel;

namespace pal {

class Session;
class CountyMapView;

class CountyMapKM : public QDialog {
    Q_OBJECT
public:
    // `worked`: the counties-worked list of the logging window in use, one
    // county name per entry.
    CountyMapKM(Session &session, QStringList worked, QWidget *parent = nullptr);

    // Paints every county of the worked list once, each in a random colour.
    // Runs by itself right after the window first shows.
    void ColorCounties();

    const CountyMapPicture &picture() const { return m_picture; }
    bool hintVisible() const;
    // The tooltip text at a point of the map (the county's name, or empty).
    QString nameAt(QPoint mapPixel) const;

private:
    Session &m_session;
    QStringList m_worked;
    CountyMapPicture m_picture;
    CountyMapView *m_view = nullptr;
    QLabel *m_label1 = nullptr;
    bool m_colored = false;
};

} // namespace pal
