#pragma once

#include "ItemAnalysis.h"

#include <QRectF>
#include <QWidget>

class QPainter;

// The score histogram, painted into a rectangle: one bar per bin with its count above and its
// scores below. The desk's view and any picture of it share this painter.
void PaintScoreHistogram(QPainter& painter, const QRectF& rect, const TExamStats& stats);

// The histogram as a widget.
class TScoreHistogram : public QWidget
{
    Q_OBJECT

public:
    explicit TScoreHistogram(QWidget* parent = nullptr);
    void SetStats(const TExamStats& stats);
    QSize sizeHint() const override { return {560, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TExamStats fStats;
};

// The colour of a bar.
inline constexpr QRgb HistogramBarColour = 0xFF1F5FA8;
