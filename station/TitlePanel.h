#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The title bar of a card: a large caption, and on the left, where the card has one, the button
// that goes back. Its "text" property is the caption, so the form translation sets it like a
// label's.
class TTitlePanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    TTitlePanel(const QString& name, QWidget* parent);

    // Adds the back button, an arrow without text, named name.
    QToolButton* AddBackButton(const QString& name);

    QString text() const;
    void setText(const QString& text);

private:
    QHBoxLayout* fLayout;
    QLabel* fTitle;
};
