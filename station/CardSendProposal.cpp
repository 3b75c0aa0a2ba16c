/*
 * Builds the entry proposal card. PanelStudentInfo holds the initials and phone edits; below it
 * sit the ticket prompt and a ticket edit with the send button. All of these share one fixed width
 * and are centred in the card by stretches. The owner picks the mode with PrepareForTicket or
 * PrepareForGroup, which show or hide the student panel and set the prompts. It then reads Code,
 * Initials and Tel when SendClicked arrives. Every text change in the three edits is reported
 * through Edited.
 */
#include "CardSendProposal.h"
#include "EnterKey.h"
#include "NamedWidget.h"
#include "StationIcons.h"
#include "TitlePanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Labels and edits share this width, so wrapped prompts line up with their fields.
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
    // An unnamed container for everything below the title; the horizontal stretches centre it as
    // one block.
    auto* fields = new QWidget(this);
    PanelStudentInfo = NamedWidget<QWidget>(QStringLiteral("PanelStudentInfo"), fields);
    LabelSendProposal = NamedWidget<QLabel>(QStringLiteral("LabelSendProposal"), PanelStudentInfo);
    EditSendProposal = NamedWidget<QLineEdit>(QStringLiteral("EditSendProposal"), PanelStudentInfo);
    LabelTel = NamedWidget<QLabel>(QStringLiteral("LabelTel"), PanelStudentInfo);
    MaskEditTel = NamedWidget<QLineEdit>(QStringLiteral("MaskEditTel"), PanelStudentInfo);
    // The ticket label and edit sit outside PanelStudentInfo, so they stay visible when group mode
    // hides that panel.
    LabelTicket = NamedWidget<QLabel>(QStringLiteral("LabelTicket"), fields);
    EditTicket = NamedWidget<QLineEdit>(QStringLiteral("EditTicket"), fields);
    ButtonSendProposal = NamedWidget<QToolButton>(QStringLiteral("ButtonSendProposal"), fields);

    for (QLabel* label : {LabelSendProposal, LabelTel, LabelTicket}) {
        label->setFont(PixelFont(20));
        // Word wrap with a fixed width makes a long prompt grow in height instead of widening the
        // column.
        label->setWordWrap(true);
        label->setFixedWidth(EditWidth);
    }
    for (QLineEdit* edit : {EditSendProposal, MaskEditTel, EditTicket}) {
        edit->setFont(PixelFont(22));
        edit->setFixedWidth(EditWidth);
    }
    EditSendProposal->setMaxLength(InitialsMaxLength);
    MaskEditTel->setInputMask(PhoneMask);
    ButtonSendProposal->setIcon(SendIcon());
    ButtonSendProposal->setIconSize(QSize(48, 48));
    ButtonSendProposal->setCursor(Qt::PointingHandCursor);

    // No margins, so the student fields line up with the ticket edit below them.
    auto* student = new QVBoxLayout(PanelStudentInfo);
    student->setContentsMargins(0, 0, 0, 0);
    student->addWidget(LabelSendProposal);
    student->addWidget(EditSendProposal);
    student->addSpacing(12);
    student->addWidget(LabelTel);
    student->addWidget(MaskEditTel);
    student->addSpacing(12);
    // Puts the send button directly to the right of the ticket edit.
    auto* ticket = new QHBoxLayout;
    ticket->addWidget(EditTicket);
    ticket->addWidget(ButtonSendProposal);
    auto* column = new QVBoxLayout(fields);
    column->addWidget(PanelStudentInfo);
    column->addWidget(LabelTicket);
    column->addLayout(ticket);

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
    // Stretch 1 above and 2 below place the fields a third of the way down the free height: 300
    // free pixels give 100 above and 200 below.
    card->addStretch(2);

    connect(ButtonBackToSelectExamFromSendProposal, &QToolButton::clicked, this,
            &TCardSendProposal::BackClicked);
    connect(ButtonSendProposal, &QToolButton::clicked, this, &TCardSendProposal::SendClicked);
    // Enter in the ticket edit sends, exactly like the button.
    OnEnterKey(EditTicket, [this] { emit SendClicked(); });
    // Enter in the initials does nothing but must not beep either.
    OnEnterKey(EditSendProposal, [] {});
    // textChanged also fires for changes made in code, so ClearFields, ResetPhone and
    // FocusInitials emit Edited too.
    for (QLineEdit* edit : {EditTicket, EditSendProposal, MaskEditTel})
        connect(edit, &QLineEdit::textChanged, this, &TCardSendProposal::Edited);
}

// Ticket mode: the student panel is shown again and all three prompts are replaced; the edits keep
// their contents.
void TCardSendProposal::PrepareForTicket(const QString& initialsPrompt, const QString& telPrompt,
                                         const QString& ticketPrompt)
{
    PanelStudentInfo->show();
    LabelSendProposal->setText(initialsPrompt);
    LabelTel->setText(telPrompt);
    LabelTicket->setText(ticketPrompt);
}

// Group mode: initials and phone are hidden and only the ticket label changes; no edit is cleared
// or focused.
void TCardSendProposal::PrepareForGroup(const QString& workNumberPrompt)
{
    PanelStudentInfo->hide();
    LabelTicket->setText(workNumberPrompt);
}

void TCardSendProposal::ClearFields()
{
    EditSendProposal->clear();
    MaskEditTel->clear();
    EditTicket->clear();
}

void TCardSendProposal::ResetPhone()
{
    // The mask is applied before clearing, so the emptied field shows the mask's blank template.
    MaskEditTel->setInputMask(PhoneMask);
    MaskEditTel->clear();
}

QString TCardSendProposal::Code() const
{
    // The ticket number in ticket mode and the work number in group mode, since both go into the
    // same edit.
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
    // Unlike FocusCode, this empties the initials and reapplies their length limit before focusing
    // them.
    EditSendProposal->clear();
    EditSendProposal->setMaxLength(InitialsMaxLength);
    EditSendProposal->setFocus();
}

void TCardSendProposal::FocusCode()
{
    EditTicket->setFocus();
}
