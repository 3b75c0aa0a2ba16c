#pragma once

#include <QTimer>
#include <QWidget>

// The busy indicator of the updater's window: an extra-large ring of sectors whose bright
// sector runs round while the animation is on.
class TActivityIndicator : public QWidget
{
public:
    static constexpr int Extent = 64;
    static constexpr int Sectors = 12;

    explicit TActivityIndicator(QWidget* parent = nullptr);

    void SetAnimate(bool on);
    bool Animate() const { return fTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer fTimer;
    int fStep = 0;
};
