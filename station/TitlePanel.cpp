/*
 * Builds a card's title bar: a frame holding a bold, centred, wrapping caption in a horizontal
 * layout. Back buttons go in front of the caption, and text and setText pass straight through to
 * the caption label.
 */
#include "TitlePanel.h"
#include "StationIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TTitlePanel::TTitlePanel(const QString& name, QWidget* parent)
    : QFrame(parent), fLayout(new QHBoxLayout(this)), fTitle(new QLabel(this))
{
    setObjectName(name);
    setAutoFillBackground(true);
    // The selector names the class, so the background and bottom line apply to the panel and not
    // to the label or buttons inside it.
    setStyleSheet(
        QStringLiteral("TTitlePanel { background: #e8f0fa; border-bottom: 1px solid #b8c8dc; }"));
    QFont font = fTitle->font();
    font.setPixelSize(24);
    font.setBold(true);
    fTitle->setFont(font);
    fTitle->setWordWrap(true);
    fTitle->setAlignment(Qt::AlignCenter);
    fLayout->setContentsMargins(12, 10, 12, 10);
    fLayout->addWidget(fTitle, 1);
}

QToolButton* TTitlePanel::AddBackButton(const QString& name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(BackIcon());
    button->setIconSize(QSize(36, 36));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Inserting at index 0 puts the button left of the caption, which keeps its stretch and so all
    // the free width.
    fLayout->insertWidget(0, button);
    return button;
}

QString TTitlePanel::text() const
{
    return fTitle->text();
}

void TTitlePanel::setText(const QString& text)
{
    fTitle->setText(text);
}
