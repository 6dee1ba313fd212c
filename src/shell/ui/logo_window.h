#pragma once
// The logo window shown while the program starts: the built-in logo (or the
// operator's own splash.jpg) for a moment, then it closes by itself or at a
// click on the picture.

#include <QDialog>

class QLabel;
class QTimer;

namespace pal {

class LogoWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int CloseMs = 1900;       // the built-in logo
    static constexpr int SplashCloseMs = 2700; // the operator's splash.jpg
    static constexpr int MarkMs = 1100;        // the mark appears

    // splashPath: the picture that replaces the built-in logo when it exists
    // and can be read.
    explicit LogoWindow(const QString &splashPath, QWidget *parent = nullptr);

    bool showsSplash() const { return m_splash; }
    QLabel *picture() const { return m_image1; }
    QLabel *mark() const { return m_image2; }
    QTimer *closeTimer() const { return m_timer1; }
    QTimer *markTimer() const { return m_timer2; }

    // What the two timers do when they fire.
    void closeTick();
    void markTick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPictures();

    QLabel *m_image1;
    QLabel *m_image2;
    QTimer *m_timer1;
    QTimer *m_timer2;
    QPixmap m_picture;
    bool m_splash = false;
};

} // namespace pal
