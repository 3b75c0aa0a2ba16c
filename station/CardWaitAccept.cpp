#include "CardWaitAccept.h"
#include "NamedWidget.h"
#include "StationTexts.h"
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
    LabelCounter->setText(QStringLiteral("9"));
    LabelCounterCaption = NamedWidget<QLabel>(QStringLiteral("LabelCounterCaption"), this);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(22);
    LabelCounterCaption->setFont(captionFont);
    LabelCounterCaption->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    LabelCounterCaption->setAlignment(Qt::AlignCenter);
    LabelCounterCaption->setWordWrap(true);
    LabelCounterCaption->setText(Translate(otSecondsToNextCheck));

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(PanelWaitAccept);
    // The digit stays centred in the card, its caption right under it.
    card->addStretch(1);
    card->addWidget(LabelCounter);
    card->addWidget(LabelCounterCaption);
    card->addStretch(1);
    connect(ButtonBackToSendProposal, &QToolButton::clicked, this, &TCardWaitAccept::BackClicked);
}

void TCardWaitAccept::SetCounter(int value)
{
    LabelCounter->setText(QString::number(value));
}

void TCardWaitAccept::showEvent(QShowEvent* event)
{
    LabelCounterCaption->setText(Translate(otSecondsToNextCheck));
    QWidget::showEvent(event);
}
