#pragma once
// The activity graph: the contacts-per-hour rate over the whole log, with the
// band strip under it, on a black or a white background.

#include "records/rate_graph.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace pal {

class Session;

class GraphQSO : public QDialog {
    Q_OBJECT
public:
    explicit GraphQSO(Session &session, QWidget *parent = nullptr);

    // Computes the graph from the log and draws it; with fewer than 7
    // contacts it tells the operator so and draws no curve.
    void DrawGraph();
    // Switches between the black and the white background and draws again.
    void Command1_Click();

    const RateGraph &graph() const { return m_graph; }
    bool whiteBackground() const { return m_white; }

    std::array<QLabel *, RateGraph::ValueLabels> lblY{};
    std::array<QLabel *, RateGraph::TimeLabels> lblTime{};
    std::array<QLabel *, RateGraph::TimeLabels> lblDate{};
    std::array<QLabel *, RateGraphBandKeys.size()> lblBnd{};
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void colorLabels();

    Session &m_session;
    RateGraph m_graph;
    bool m_white = false;
    bool m_gridGrey = true; // the grid lines keep their grey until the first switch
};

} // namespace pal
