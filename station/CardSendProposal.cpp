#include "CardSendProposal.h"
#include "EnterKey.h"
#include "NamedWidget.h"
#include "StationIcons.h"
#include "TitlePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int EditWidth = 560;

QFont PixelFont(int pixels)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

TCardSendProposal::TCardSendProposal(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardSendProposal"));
    PanelSendProposal = new TTitlePanel(QStringLiteral("PanelSendProposal"), this);
    ButtonBackToSelectExamFromSendProposal =
        PanelSendProposal->AddBackButton(QStringLiteral("ButtonBackToSelectExamFromSendProposal"));
    auto* fields = new QWidget(this);
    PanelStudentInfo = NamedWidget<QWidget>(QStringLiteral("PanelStudentInfo"), fields);
    LabelSendProposal = NamedWidget<QLabel>(QStringLiteral("LabelSendProposal"), PanelStudentInfo);
    EditSendProposal = NamedWidget<QLineEdit>(QStringLiteral("EditSendProposal"), PanelStudentInfo);
    LabelTel = NamedWidget<QLabel>(QStringLiteral("LabelTel"), PanelStudentInfo);
    MaskEditTel = NamedWidget<QLineEdit>(QStringLiteral("MaskEditTel"), PanelStudentInfo);
    LabelTicket = NamedWidget<QLabel>(QStringLiteral("LabelTicket"), fields);
    EditTicket = NamedWidget<QLineEdit>(QStringLiteral("EditTicket"), fields);
    ButtonSendProposal = NamedWidget<QToolButton>(QStringLiteral("ButtonSendProposal"), fields);
    LabelChecking = NamedWidget<QLabel>(QStringLiteral("LabelChecking"), fields);
    ProgressChecking = NamedWidget<QProgressBar>(QStringLiteral("ProgressChecking"), fields);

    for (QLabel* label : {LabelSendProposal, LabelTel, LabelTicket, LabelChecking}) {
        label->setFont(PixelFont(20));
        label->setWordWrap(true);
        label->setFixedWidth(EditWidth);
    }
    for (QLineEdit* edit : {EditSendProposal, MaskEditTel, EditTicket}) {
        edit->setFont(PixelFont(22));
        edit->setFixedWidth(EditWidth);
        // Never squeezed below what the font needs.
        edit->setMinimumHeight(edit->sizeHint().height());
    }
    LabelChecking->setStyleSheet(QStringLiteral("color: #1f5fa8;"));
    LabelChecking->hide();
    ProgressChecking->setRange(0, 100);
    ProgressChecking->setTextVisible(false);
    ProgressChecking->setFixedSize(EditWidth, 8);
    ProgressChecking->hide();
    EditSendProposal->setMaxLength(InitialsMaxLength);
    MaskEditTel->setInputMask(PhoneMask);
    ButtonSendProposal->setIcon(SendIcon());
    ButtonSendProposal->setIconSize(QSize(48, 48));
    ButtonSendProposal->setCursor(Qt::PointingHandCursor);

    auto* student = new QVBoxLayout(PanelStudentInfo);
    student->setContentsMargins(0, 0, 0, 0);
    student->addWidget(LabelSendProposal);
    student->addWidget(EditSendProposal);
    student->addSpacing(12);
    student->addWidget(LabelTel);
    student->addWidget(MaskEditTel);
    student->addSpacing(12);
    auto* ticket = new QHBoxLayout;
    ticket->addWidget(EditTicket);
    ticket->addWidget(ButtonSendProposal);
    auto* column = new QVBoxLayout(fields);
    column->addWidget(PanelStudentInfo);
    column->addWidget(LabelTicket);
    column->addLayout(ticket);
    column->addWidget(LabelChecking);
    column->addWidget(ProgressChecking);

    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(PanelSendProposal);
    card->addStretch(1);
    // Centred by stretches rather than by alignment, so the wrapped prompts get their height.
    auto* centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(fields);
    centred->addStretch();
    card->addLayout(centred);
    card->addStretch(2);

    connect(ButtonBackToSelectExamFromSendProposal, &QToolButton::clicked, this,
            &TCardSendProposal::BackClicked);
    connect(ButtonSendProposal, &QToolButton::clicked, this, &TCardSendProposal::SendClicked);
    OnEnterKey(EditTicket, [this] { emit SendClicked(); });
    // Enter in the initials does nothing but must not beep either.
    OnEnterKey(EditSendProposal, [] {});
    for (QLineEdit* edit : {EditTicket, EditSendProposal, MaskEditTel})
        connect(edit, &QLineEdit::textChanged, this, &TCardSendProposal::Edited);
}

void TCardSendProposal::PrepareForTicket(const QString& initialsPrompt, const QString& telPrompt,
                                         const QString& ticketPrompt)
{
    PanelStudentInfo->show();
    LabelSendProposal->setText(initialsPrompt);
    LabelTel->setText(telPrompt);
    LabelTicket->setText(ticketPrompt);
    FitPrompts();
}

void TCardSendProposal::PrepareForGroup(const QString& workNumberPrompt)
{
    PanelStudentInfo->hide();
    LabelTicket->setText(workNumberPrompt);
    FitPrompts();
}

void TCardSendProposal::ClearFields()
{
    EditSendProposal->clear();
    MaskEditTel->clear();
    EditTicket->clear();
}

void TCardSendProposal::ResetPhone()
{
    MaskEditTel->setInputMask(PhoneMask);
    MaskEditTel->clear();
}

QString TCardSendProposal::Code() const
{
    return EditTicket->text();
}

QString TCardSendProposal::Initials() const
{
    return EditSendProposal->text();
}

QString TCardSendProposal::Tel() const
{
    return MaskEditTel->text();
}

void TCardSendProposal::FocusInitials()
{
    EditSendProposal->clear();
    EditSendProposal->setMaxLength(InitialsMaxLength);
    EditSendProposal->setFocus();
}

void TCardSendProposal::FocusCode()
{
    EditTicket->setFocus();
}

void TCardSendProposal::SetChecking(bool checking, const QString& text)
{
    for (QWidget* input : std::initializer_list<QWidget*>{EditSendProposal, MaskEditTel, EditTicket,
                                                          ButtonSendProposal,
                                                          ButtonBackToSelectExamFromSendProposal})
        input->setEnabled(!checking);
    LabelChecking->setText(text);
    LabelChecking->setVisible(checking);
    ProgressChecking->setValue(0);
    ProgressChecking->setVisible(checking);
    FitPrompts();
    if (!checking) {
        EditTicket->selectAll();
        EditTicket->setFocus();
    }
}

void TCardSendProposal::SetCheckingProgress(int percent)
{
    ProgressChecking->setValue(percent);
}

bool TCardSendProposal::IsChecking() const
{
    return !EditTicket->isEnabled();
}

void TCardSendProposal::FitPrompts()
{
    // A layout centred between stretches does not always ask a wrapped label for its height
    // at its width; the prompts are as wide as the edits, so their height is known here.
    for (QLabel* label : {LabelSendProposal, LabelTel, LabelTicket, LabelChecking})
        label->setMinimumHeight(qMax(0, label->heightForWidth(EditWidth)));
}
