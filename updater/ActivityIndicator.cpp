/*
 * Draws a ring of twelve sectors and moves the bright one on by one sector every 80 ms while the
 * timer runs, so one turn takes 960 ms. SetAnimate only starts or stops the timer, and each tick
 * asks for a repaint.
 */
#include "ActivityIndicator.h"

#include <QPainter>
#include <QPainterPath>

TActivityIndicator::TActivityIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ActivityIndicator"));
    setFixedSize(Extent, Extent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fTimer.setInterval(80);
    QObject::connect(&fTimer, &QTimer::timeout, this, [this] {
        fStep = (fStep + 1) % Sectors;
        update();
    });
}

void TActivityIndicator::SetAnimate(bool on)
{
    if (on)
        fTimer.start();
    else
        fTimer.stop();
}

void TActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QRectF inner = outer.adjusted(Extent / 5.0, Extent / 5.0, -Extent / 5.0, -Extent / 5.0);
    const double span = 360.0 / Sectors;
    for (int i = 0; i < Sectors; ++i) {
        // The sector of the current step is the brightest; those behind it fade out.
        const int age = (fStep - i + Sectors) % Sectors;
        QColor color(0x1E, 0x6F, 0xD9);
        // Alpha falls from 1.0 at age 0 to 1 - 0.8 * 11 / 12, about 0.27, for the sector eleven
        // steps behind.
        color.setAlphaF(1.0 - 0.8 * age / Sectors);
        // Sector 0 starts at 90 degrees, the top, and each sector sweeps clockwise over 26 of its
        // 30 degrees, leaving a 4-degree gap before the next.
        const double start = 90.0 - i * span;
        QPainterPath sector;
        sector.arcMoveTo(outer, start);
        sector.arcTo(outer, start, -(span - 4));
        sector.arcTo(inner, start - (span - 4), span - 4);
        sector.closeSubpath();
        painter.fillPath(sector, color);
    }
}
