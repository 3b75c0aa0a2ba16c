/*
 * Builds the waiting card: a title panel with a back button, and below it a large blue number that
 * takes the rest of the card's height. SetCounter replaces the number with any value. The back
 * click is passed on as BackClicked.
 */
#include "CardWaitAccept.h"
#include "NamedWidget.h"
#include "TitlePanel.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TCardWaitAccept::TCardWaitAccept(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardWaitAccept"));
    PanelWaitAccept = new TTitlePanel(QStringLiteral("PanelWaitAccept"), this);
    ButtonBackToSendProposal =
        PanelWaitAccept->AddBackButton(QStringLiteral("ButtonBackToSendProposal"));
    LabelCounter = NamedWidget<QLabel>(QStringLiteral("LabelCounter"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(192);
    LabelCounter->setFont(font);
    LabelCounter->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    LabelCounter->setAlignment(Qt::AlignCenter);
    // Shows 9 until the first SetCounter call.
    LabelCounter->setText(QStringLiteral("9"));

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(PanelWaitAccept);
    // Stretch factor 1 gives the counter all the height below the title.
    card->addWidget(LabelCounter, 1);
    connect(ButtonBackToSendProposal, &QToolButton::clicked, this, &TCardWaitAccept::BackClicked);
}

void TCardWaitAccept::SetCounter(int value)
{
    LabelCounter->setText(QString::number(value));
}
