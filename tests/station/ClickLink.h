#pragma once

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <optional>

// Clicks the link of a rich-text label as a person does: finds it by moving the mouse over
// the text until the label says the link is under it, then presses and releases there.
// False when the label shows no such link.
inline bool ClickLink(QLabel& label, const QString& link)
{
    std::optional<QPoint> found;
    QPoint at;
    const QMetaObject::Connection hovered =
        QObject::connect(&label, &QLabel::linkHovered, [&](const QString& hoveredLink) {
            if (hoveredLink == link && !found)
                found = at;
        });
    // Moves go to the label's window as the window system sends them: a move sent to a
    // widget of a modal box does not reach it.
    QWidget* top = label.window();
    QWindow* window = top->windowHandle();
    if (!window)
        return false;
    for (int y = 1; y < label.height() && !found; y += 3) {
        for (int x = 1; x < label.width() && !found; x += 3) {
            at = QPoint(x, y);
            QTest::mouseMove(window, label.mapTo(top, at));
        }
    }
    QObject::disconnect(hovered);
    if (!found)
        return false;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, label.mapTo(top, *found));
    return true;
}
