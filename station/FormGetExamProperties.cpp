/*
 * Builds a fixed-size modal dialog that asks for one value per exam property and turns the choices
 * into a compact answer record. The constructor lays out a scrolling column with one panel per
 * entry of properties.Values, each holding a bold label and a combo box, and keeps the combos in
 * fCombos in that same order. Answer reads the combos back in that order. GetProperties is the
 * entry point: it skips the dialog when there are no properties, and otherwise runs the dialog
 * modally and fills the record only on OK.
 */
#include "FormGetExamProperties.h"
#include "BusyCursor.h"
#include "ExamTree.h"
#include "StationTexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 484;
constexpr int ClientHeight = 561;
constexpr int PanelLeft = 3;
constexpr int PanelTop = 3;
constexpr int PanelGap = 3;
// Read at the size of the station's other texts; each panel is as tall as its two rows need.
constexpr int TextPixels = 17;

// Arial at TextPixels pixels; bold only for the property names, regular for the rest of the
// dialog.
QFont DialogFont(bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(TextPixels);
    font.setBold(bold);
    return font;
}

} // namespace

TFormGetExamProperties::TFormGetExamProperties(const TExamProperties& properties, QWidget* parent)
    : QDialog(parent)
{
    // Holds the busy cursor while every panel is built; it is released when the constructor
    // returns.
    TBusyCursor busy;
    setObjectName(QStringLiteral("FormGetExamProperties"));
    setWindowTitle(Translate(txtEnterParameters));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(DialogFont(false));

    // The panels stack down the box and take its width: it scrolls down when there are many,
    // never sideways.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    // With a resizable content widget the panels take the viewport's width, so long names wrap in
    // their labels instead of needing a horizontal bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* panels = new QVBoxLayout(content);
    panels->setContentsMargins(PanelLeft, PanelTop, PanelLeft, PanelTop);
    panels->setSpacing(PanelGap);
    // Numbers the object names of each panel and its combo: the third property gets PanelProperty2
    // and ComboProperty2.
    int index = 0;
    for (const auto& property : properties.Values) {
        auto* panel = new QWidget(content);
        panel->setObjectName(QStringLiteral("PanelProperty%1").arg(index));
        auto* label = new QLabel(property->Name(), panel);
        label->setFont(DialogFont(true));
        label->setWordWrap(true);
        auto* combo = new QComboBox(panel);
        combo->setObjectName(QStringLiteral("ComboProperty%1").arg(index));
        combo->addItems(property->Strings());
        // Starts with nothing chosen, so a list the examinee leaves untouched reports -1 in
        // Answer.
        combo->setCurrentIndex(-1);
        auto* rows = new QVBoxLayout(panel);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(6);
        rows->addWidget(label);
        rows->addWidget(combo);
        panels->addWidget(panel);
        // The combo is appended in property order, and Answer depends on that order.
        fCombos.append(combo);
        ++index;
    }
    // With few properties the stretch keeps the panels at the top rather than spread over the box.
    panels->addStretch();
    scroll->setWidget(content);

    auto* ok = new QPushButton(Translate(txtOk), this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Translate(txtCancel), this);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* button : {ok, cancel}) {
        button->setMinimumHeight(34);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px; }"));
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    // Narrow margins leave the panels their full width inside the fixed client area.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // Centres the dialog over the parent's geometry; without a parent the window system places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

// Joins each combo's current index in property order: three lists with the second untouched give
// "2,-1,0".
QString TFormGetExamProperties::Answer() const
{
    QStringList indexes;
    for (const QComboBox* combo : fCombos)
        indexes.append(QString::number(combo->currentIndex()));
    return indexes.join(u',');
}

TCompactAnswer TFormGetExamProperties::GetProperties(const TExamProperties& properties,
                                                     QWidget* parent)
{
    TCompactAnswer result;
    // No properties means nothing to ask: a fresh GUID with "#" comes back and no dialog is shown.
    if (properties.Values.empty()) {
        result.GUID = TGUID::NewGUID();
        result.Answer = QStringLiteral("#");
        return result;
    }
    TFormGetExamProperties dialog(properties, parent);
    // Cancel or closing the window leaves the result default-constructed.
    if (dialog.exec() == QDialog::Accepted) {
        result.GUID = TGUID::NewGUID();
        result.Answer = dialog.Answer();
    }
    return result;
}
