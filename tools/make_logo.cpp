// Draws the two built-in pictures of the logo window:
//   logo.png       the picture that fills the window
//   logo_mark.png  the small mark that appears near its lower right corner
// Build and run once (needs the Qt 6 development files), from the repository:
//   g++ -std=c++20 -fPIC tools/make_logo.cpp -o /tmp/make_logo $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/make_logo src/shell/ui/logo

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// Paints an opaque 720x480 picture: a vertical sky gradient, a lattice mast with orange wave arcs
// at its tip, dark hills along the bottom edge, and three lines of text right of the mast.
void drawLogo(const QString &path)
{
    QImage img(720, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(12, 28, 64));
    sky.setColorAt(1, QColor(28, 76, 120));
    p.fillRect(img.rect(), sky);

    // A lattice mast with radio waves.
    const QPointF top(150, 120);
    p.setPen(QPen(QColor(220, 228, 240), 4));
    p.drawLine(top, QPointF(95, 400));
    p.drawLine(top, QPointF(205, 400));
    for (int i = 1; i < 7; ++i) {
        const double y = 120 + i * 40;
        // The rung's half-width grows linearly from 0 at the tip (y 120) to 55 at the feet (y
        // 400), so each rung meets the legs; for example i=3 gives y=240 and half=55*120/280,
        // about 23.6.
        const double half = 55.0 * (y - 120) / 280;
        p.drawLine(QPointF(150 - half, y), QPointF(150 + half, y));
        // Each brace runs from this rung's left end to the right end of the rung 40 below; the
        // sixth rung (y 360) gets none, because the next rung would lie at the feet.
        if (i < 6)
            p.drawLine(QPointF(150 - half, y), QPointF(150 + 55.0 * (y + 40 - 120) / 280, y + 40));
    }
    p.setPen(QPen(QColor(255, 196, 60), 6, Qt::SolidLine, Qt::RoundCap));
    for (int r = 40; r <= 120; r += 40) {
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: -50..+50
        // degrees is the arc right of the tip and 130..230 its mirror on the left, at radii 40, 80
        // and 120.
        p.drawArc(QRectF(top.x() - r, top.y() - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        p.drawArc(QRectF(top.x() - r, top.y() - r, 2 * r, 2 * r), 130 * 16, 100 * 16);
    }
    p.setBrush(QColor(255, 196, 60));
    // The pen stays off, so the tip dot and the hills drawn after it are filled without an
    // outline.
    p.setPen(Qt::NoPen);
    p.drawEllipse(top, 9, 9);

    // Ground.
    p.setBrush(QColor(18, 52, 40));
    QPainterPath hills;
    hills.moveTo(0, 410);
    hills.cubicTo(180, 380, 420, 440, 720, 400);
    hills.lineTo(720, 480);
    hills.lineTo(0, 480);
    hills.closeSubpath();
    p.drawPath(hills);

    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    // The pixel size replaces the 40-point size given to the constructor, so the title is sized in
    // image pixels.
    title.setPixelSize(52);
    p.setFont(title);
    p.drawText(QRectF(295, 120, 410, 130), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Kestmark QSO Party"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(30);
    p.setFont(sub);
    p.setPen(QColor(255, 214, 120));
    p.drawText(QRectF(295, 255, 410, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Contest Logger"));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(22);
    p.setFont(small);
    p.setPen(QColor(200, 214, 232));
    p.drawText(QRectF(295, 300, 410, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Varnholt Software"));
    p.end();
    img.save(path);
}

void drawMark(const QString &path)
{
    // The image is cleared to transparent, so only the disc is visible when the mark is laid over
    // the logo.
    QImage img(160, 160, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre sits up and left of the disc's centre (80,80), which puts the bright
    // spot off-centre.
    QRadialGradient g(QPointF(64, 56), 90);
    g.setColorAt(0, QColor(255, 220, 110));
    g.setColorAt(1, QColor(214, 140, 20));
    p.setBrush(g);
    p.setPen(QPen(QColor(255, 255, 255), 5));
    p.drawEllipse(QRectF(6, 6, 148, 148));
    // "K" in Morse: dash dot dash.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 36, 72));
    // The dash, dot and dash are all 20 high at y 70, centring them on the disc; a corner radius
    // of 10 rounds the dashes into pills.
    p.drawRoundedRect(QRectF(26, 70, 40, 20), 10, 10);
    p.drawEllipse(QRectF(72, 70, 20, 20));
    p.drawRoundedRect(QRectF(98, 70, 40, 20), 10, 10);
    p.end();
    img.save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The QGuiApplication is built first because QFont and drawing text need one.
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_logo <output folder>\n");
        return 1;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    drawLogo(dir + QStringLiteral("/logo.png"));
    drawMark(dir + QStringLiteral("/logo_mark.png"));
    return 0;
}
