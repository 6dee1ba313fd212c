// A text fitted to a box too narrow for it, against the text-fit checks: the
// box is narrowed a pixel at a time, each time fitted again, until the fit
// draws the text at a given share of its design size. At 70 % the checks
// report it, by name and text with both sizes; at 95 % it is near enough its
// size. The same for a caption, a button and a text a window paints itself,
// and a text a window takes room from on purpose is accepted at the share it
// allows. A box widened again gives its text the design size back.

#include "platform/ui/program_fonts.h"
#include "shell/ui/font_fitting.h"
#include "support/screens.h"
#include "support/text_fit.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace pal;
using namespace pal::test;

namespace {

const QString Text = QStringLiteral("Total Multipliers");
constexpr double DesignPoints = 10;

QFont designed() { return fonts::font(fonts::Sans, DesignPoints); }

// A window that paints its text itself, in a font fitted to its width.
class PaintedCaption : public QWidget {
public:
    explicit PaintedCaption(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("caption"));
        setPaintedTextDesignSize(this, DesignPoints);
    }
    QFont fitted() const
    {
        return shrunkToFit(designed(),
                           [this](const QFont &f) { return QFontMetrics(f).horizontalAdvance(Text) < width(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(fitted());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, Text);
    }
};

// A text in its window, the box that holds it, its fit and what the checks
// find in it.
struct Fitted {
    QWidget window;
    QWidget *box = nullptr;
    std::function<void()> fit;
    std::function<double()> drawn;
    std::function<QStringList()> faults;
};

std::unique_ptr<Fitted> make(const QString &kind)
{
    auto f = std::make_unique<Fitted>();
    QWidget *window = &f->window;
    window->resize(600, 100);
    f->faults = [window] { return clippedTexts(window); };
    if (kind == QLatin1String("painted")) {
        auto *surface = new PaintedCaption(window);
        f->box = surface;
        f->fit = [] {};
        f->drawn = [surface] { return surface->fitted().pointSizeF(); };
        f->faults = [surface] { return cutPaintedTexts(surface); };
        return f;
    }
    if (kind == QLatin1String("button"))
        f->box = new QPushButton(Text, window);
    else
        f->box = new QLabel(Text, window);
    f->box->setObjectName(QStringLiteral("caption"));
    f->box->setFont(designed());
    QWidget *box = f->box;
    f->drawn = [box] { return box->font().pointSizeF(); };
    if (kind == QLatin1String("taken on purpose")) {
        // As the message line above the post-contest boxes: accepted down
        // to half its size.
        auto *label = static_cast<QLabel *>(box);
        f->fit = [label] {
            const int room = label->contentsRect().width();
            fitFont(label, [&](const QFont &font) { return QFontMetrics(font).horizontalAdvance(Text) <= room; }, 0.5,
                    0.5);
        };
    } else {
        f->fit = [box] { shrinkFontToFit(box); };
    }
    return f;
}

// Narrows the box a pixel at a time, fitting it each time, until its text is
// drawn at `share` of its design size or smaller.
void narrowUntil(Fitted &f, double share)
{
    f.box->setGeometry(10, 10, 500, 40);
    f.fit();
    while (f.drawn() > DesignPoints * share && f.box->width() > 1) {
        f.box->resize(f.box->width() - 1, f.box->height());
        f.fit();
    }
}

} // namespace

class TestShrunkTexts : public QObject {
    Q_OBJECT
private slots:
    void narrowedBoxes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("reported");
        for (const char *kind : {"label", "button", "painted"}) {
            QTest::addRow("%s at 70 %%", kind) << QString::fromLatin1(kind) << 0.7 << true;
            QTest::addRow("%s at 95 %%", kind) << QString::fromLatin1(kind) << 0.95 << false;
        }
        QTest::addRow("taken on purpose at 70 %%") << QStringLiteral("taken on purpose") << 0.7 << false;
    }
    void narrowedBoxes()
    {
        QFETCH(QString, kind);
        QFETCH(double, share);
        QFETCH(bool, reported);
        const std::unique_ptr<Fitted> f = make(kind);
        narrowUntil(*f, share);
        // The fit goes a quarter point at a time, and sizes a quarter point
        // apart may take the same whole pixels: at the share or a step or
        // two below it.
        const double drawn = f->drawn();
        QVERIFY2(drawn <= DesignPoints * share && drawn >= DesignPoints * share - 0.5, qPrintable(QString::number(drawn)));
        QStringList expected;
        if (reported)
            expected << QStringLiteral("caption \"%1\" drawn at %2 pt, designed at 10.00 pt")
                            .arg(Text)
                            .arg(drawn, 0, 'f', 2);
        QCOMPARE(f->faults(), expected);
    }

    // A fit starts from the design size each time: a box narrowed and
    // widened again shows its text at its size.
    void aWiderBoxGivesTheSizeBack()
    {
        const std::unique_ptr<Fitted> f = make(QStringLiteral("label"));
        narrowUntil(*f, 0.7);
        const int narrow = f->box->width();
        f->fit();
        QCOMPARE(f->drawn(), DesignPoints * 0.7);
        f->box->resize(narrow * 2, f->box->height());
        f->fit();
        QCOMPARE(f->drawn(), DesignPoints);
        QCOMPARE(designFont(f->box), designed());
        NONE_OF(f->faults());
    }
};

int main(int argc, char *argv[]) { return runWithProgramFonts<TestShrunkTexts>(argc, argv); }
#include "tst_shrunk_texts.moc"
