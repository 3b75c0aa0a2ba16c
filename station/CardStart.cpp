/*
 * Builds the start card: the logo and a language box above a search panel with the organizer
 * login, the exam password, the search button and a red result line. Enter in the login moves to
 * the password, and Enter in the password or the search button emits SearchRequested. A language
 * picked by the user emits LanguageChosen, and any text change in either edit emits Edited. The
 * owner reads Login and ExKey and writes back the result text and the current language.
 */
#include "CardStart.h"
#include "EnterKey.h"
#include "NamedWidget.h"
#include "StationIcons.h"
#include "TranslateTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The password edit accepts at most this many characters.
constexpr int ExKeyLength = 8;
// Both the login and the password edit share this width.
constexpr int EditWidth = 460;

QFont PixelFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TCardStart::TCardStart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardStart"));
    PanelSearchExam = NamedWidget<QWidget>(QStringLiteral("PanelSearchExam"), this);
    LabelOrganizerLogin =
        NamedWidget<QLabel>(QStringLiteral("LabelOrganizerLogin"), PanelSearchExam);
    EditOrganizerName =
        NamedWidget<QLineEdit>(QStringLiteral("EditOrganizerName"), PanelSearchExam);
    LabelActiveExamPassword =
        NamedWidget<QLabel>(QStringLiteral("LabelActiveExamPassword"), PanelSearchExam);
    EditActiveExamPassword =
        NamedWidget<QLineEdit>(QStringLiteral("EditActiveExamPassword"), PanelSearchExam);
    ButtonSearchExam =
        NamedWidget<QToolButton>(QStringLiteral("ButtonSearchExam"), PanelSearchExam);
    LabelSerachResult = NamedWidget<QLabel>(QStringLiteral("LabelSerachResult"), PanelSearchExam);
    PanelLanguage = NamedWidget<QWidget>(QStringLiteral("PanelLanguage"), this);
    ComboBoxExLanguage =
        NamedWidget<QComboBox>(QStringLiteral("ComboBoxExLanguage"), PanelLanguage);

    for (QLabel* label : {LabelOrganizerLogin, LabelActiveExamPassword})
        label->setFont(PixelFont(20));
    for (QLineEdit* edit : {EditOrganizerName, EditActiveExamPassword}) {
        edit->setFont(PixelFont(22));
        edit->setFixedWidth(EditWidth);
    }
    EditActiveExamPassword->setMaxLength(ExKeyLength);
    // The password shows as mask characters while it is typed.
    EditActiveExamPassword->setEchoMode(QLineEdit::Password);
    ButtonSearchExam->setIcon(SearchIcon());
    ButtonSearchExam->setIconSize(QSize(40, 40));
    ButtonSearchExam->setCursor(Qt::PointingHandCursor);
    LabelSerachResult->setFont(PixelFont(20, true));
    LabelSerachResult->setStyleSheet(QStringLiteral("color: #d00000;"));
    LabelSerachResult->setAlignment(Qt::AlignCenter);

    auto* password = new QHBoxLayout;
    password->addWidget(EditActiveExamPassword);
    password->addWidget(ButtonSearchExam);
    // The trailing stretch keeps the search button right next to the password edit.
    password->addStretch();
    auto* search = new QVBoxLayout(PanelSearchExam);
    search->addWidget(LabelOrganizerLogin);
    search->addWidget(EditOrganizerName);
    search->addSpacing(12);
    search->addWidget(LabelActiveExamPassword);
    search->addLayout(password);
    search->addSpacing(12);
    search->addWidget(LabelSerachResult);

    auto* logo = NamedWidget<QLabel>(QStringLiteral("ImageLogo"), PanelLanguage);
    logo->setPixmap(LogoPixmap(56));
    ComboBoxExLanguage->setFont(PixelFont(18));
    ComboBoxExLanguage->setIconSize(QSize(36, 24));
    // Items are added in language order, so an item's index equals the language number;
    // SetLanguage and LanguageChosen both rely on this.
    for (int language = 0; language < LanguageCount; ++language)
        ComboBoxExLanguage->addItem(FlagIcon(language), LanguageName(language));
    // The language box stays centred in its panel whatever the panel's width.
    auto* language = new QVBoxLayout(PanelLanguage);
    language->addWidget(logo, 0, Qt::AlignHCenter);
    language->addWidget(ComboBoxExLanguage, 0, Qt::AlignHCenter);

    auto* card = new QVBoxLayout(this);
    card->addStretch(1);
    card->addWidget(PanelLanguage, 0, Qt::AlignHCenter);
    card->addSpacing(24);
    card->addWidget(PanelSearchExam, 0, Qt::AlignHCenter);
    // Stretch 1 above and 2 below place the two panels a third of the way down the free height.
    card->addStretch(2);

    // Enter in the login only moves the focus on; it does not start a search.
    OnEnterKey(EditOrganizerName, [this] { EditActiveExamPassword->setFocus(); });
    OnEnterKey(EditActiveExamPassword, [this] { emit SearchRequested(); });
    connect(ButtonSearchExam, &QToolButton::clicked, this, &TCardStart::SearchRequested);
    // activated fires only for a choice the user makes, so SetLanguage's setCurrentIndex emits no
    // LanguageChosen.
    connect(ComboBoxExLanguage, &QComboBox::activated, this, &TCardStart::LanguageChosen);
    for (QLineEdit* edit : {EditOrganizerName, EditActiveExamPassword})
        connect(edit, &QLineEdit::textChanged, this, &TCardStart::Edited);
}

QString TCardStart::Login() const
{
    return EditOrganizerName->text();
}

QString TCardStart::ExKey() const
{
    return EditActiveExamPassword->text();
}

void TCardStart::SetLanguage(int language)
{
    ComboBoxExLanguage->setCurrentIndex(language);
}

void TCardStart::SetSearchResult(const QString& text)
{
    LabelSerachResult->setText(text);
    // The centring is applied again with each new text.
    LabelSerachResult->setAlignment(Qt::AlignCenter);
}

void TCardStart::FocusLogin()
{
    EditOrganizerName->setFocus();
}

void TCardStart::FocusExKey()
{
    EditActiveExamPassword->setFocus();
}
