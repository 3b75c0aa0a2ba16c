/*
 * Builds the countdown card: a title panel and, below it, a large counter that takes the remaining
 * height. ShowEmpty hides both and ShowCountdown shows them again. CountdownShown reads the
 * label's own hide flag, so it can be true even while the card itself is off screen.
 */
#include "CardWaitExam.h"
#include "NamedWidget.h"
#include "TitlePanel.h"

#include <QLabel>
#include <QVBoxLayout>

TCardWaitExam::TCardWaitExam(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardWaitExam"));
    PanelWaitExamInfo = new TTitlePanel(QStringLiteral("PanelWaitExamInfo"), this);
    LabelExamStartCounter = NamedWidget<QLabel>(QStringLiteral("LabelExamStartCounter"), this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(192);
    LabelExamStartCounter->setFont(font);
    // No initial text; the label stays blank until SetCounter.
    LabelExamStartCounter->setAlignment(Qt::AlignCenter);

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(PanelWaitExamInfo);
    card->addWidget(LabelExamStartCounter, 1);
}

void TCardWaitExam::ShowEmpty()
{
    PanelWaitExamInfo->hide();
    LabelExamStartCounter->hide();
}

void TCardWaitExam::ShowCountdown()
{
    PanelWaitExamInfo->show();
    LabelExamStartCounter->show();
}

void TCardWaitExam::SetCounter(int value)
{
    LabelExamStartCounter->setText(QString::number(value));
}

bool TCardWaitExam::CountdownShown() const
{
    // isHidden checks only an explicit hide of the label, unlike isVisible, which also depends on
    // its parents being shown.
    return !LabelExamStartCounter->isHidden();
}
