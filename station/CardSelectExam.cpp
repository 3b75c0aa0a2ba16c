/*
 * Builds the exam selection card: a title panel with a back button, a read-only table of exams,
 * and a panel holding two centred offer buttons. Their clicks are passed on unchanged as the
 * card's own signals. The owner sets the table's model with SetModel before calling ShowColumns,
 * SelectFirstRow or CurrentRow, because those read the model straight from the table. ShowColumns
 * maps its list onto the model's leading columns by position.
 */
#include "CardSelectExam.h"
#include "NamedWidget.h"
#include "TitlePanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Grid text is 19-pixel Arial; the rows use italic and the header uses bold.
QFont GridFont(bool bold, bool italic)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

TCardSelectExam::TCardSelectExam(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardSelectExam"));
    PanelSelectExam = new TTitlePanel(QStringLiteral("PanelSelectExam"), this);
    ButtonBackToStartFromSelectExam =
        PanelSelectExam->AddBackButton(QStringLiteral("ButtonBackToStartFromSelectExam"));
    cxGridSelectExamDBTableView =
        NamedWidget<QTableView>(QStringLiteral("cxGridSelectExamDBTableView"), this);
    PanelOfferExam = NamedWidget<QWidget>(QStringLiteral("PanelOfferExam"), this);
    ButtonOfferExam = NamedWidget<QPushButton>(QStringLiteral("ButtonOfferExam"), PanelOfferExam);
    ButtonOfferAsGroupStudent =
        NamedWidget<QPushButton>(QStringLiteral("ButtonOfferAsGroupStudent"), PanelOfferExam);

    QTableView* grid = cxGridSelectExamDBTableView;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are chosen with the arrows; Tab goes on to the buttons.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(true);
    grid->setFont(GridFont(false, true));
    grid->horizontalHeader()->setFont(GridFont(true, false));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each row is 34 pixels high, which leaves room for the 19-pixel text.
    grid->verticalHeader()->setDefaultSectionSize(34);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"
                                       "QHeaderView::section { background: white; }"));

    // Both buttons get the same font size, a minimum of 320 by 48 pixels, and the pointing hand
    // cursor.
    for (QPushButton* button : {ButtonOfferExam, ButtonOfferAsGroupStudent}) {
        QFont font = button->font();
        font.setPixelSize(18);
        button->setFont(font);
        button->setMinimumHeight(48);
        button->setMinimumWidth(320);
        // Long translations keep some air between the text and the border.
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 16px; }"));
        button->setCursor(Qt::PointingHandCursor);
    }
    // The two buttons stay centred in their panel.
    auto* offer = new QHBoxLayout(PanelOfferExam);
    offer->addStretch();
    offer->addWidget(ButtonOfferExam);
    offer->addSpacing(24);
    offer->addWidget(ButtonOfferAsGroupStudent);
    offer->addStretch();

    auto* card = new QVBoxLayout(this);
    // Only a bottom margin, so the title panel and the table reach the card's sides and top.
    card->setContentsMargins(0, 0, 0, 12);
    card->addWidget(PanelSelectExam);
    // Stretch factor 1 gives the table all the height the title and the offer panel leave.
    card->addWidget(cxGridSelectExamDBTableView, 1);
    card->addWidget(PanelOfferExam);

    connect(ButtonBackToStartFromSelectExam, &QToolButton::clicked, this,
            &TCardSelectExam::BackClicked);
    connect(ButtonOfferExam, &QPushButton::clicked, this, &TCardSelectExam::OfferClicked);
    connect(ButtonOfferAsGroupStudent, &QPushButton::clicked, this,
            &TCardSelectExam::OfferAsGroupStudentClicked);
}

// ShowColumns, SelectFirstRow and CurrentRow all go through the table's model, so this must come
// first.
void TCardSelectExam::SetModel(QAbstractItemModel* model)
{
    cxGridSelectExamDBTableView->setModel(model);
}

void TCardSelectExam::ShowColumns(const QList<TColumn>& visible)
{
    QTableView* grid = cxGridSelectExamDBTableView;
    QAbstractItemModel* model = grid->model();
    // Entry i of visible applies to model column i; model columns past the list are hidden, and
    // extra entries are ignored. With 5 model columns and 3 entries, columns 0 to 2 get those
    // widths and captions, and columns 3 and 4 are hidden.
    for (int column = 0; column < model->columnCount(); ++column) {
        const bool shown = column < visible.size();
        grid->setColumnHidden(column, !shown);
        if (shown) {
            grid->setColumnWidth(column, visible[column].Width);
            // The caption is written into the model itself, so a model whose setHeaderData refuses
            // it keeps its own header text.
            model->setHeaderData(column, Qt::Horizontal, visible[column].Caption);
        }
    }
}

void TCardSelectExam::SelectFirstRow()
{
    // With an empty model nothing is selected, and CurrentRow then reports -1.
    if (cxGridSelectExamDBTableView->model()->rowCount() > 0)
        cxGridSelectExamDBTableView->selectRow(0);
}

int TCardSelectExam::CurrentRow() const
{
    // An invalid current index gives row -1.
    return cxGridSelectExamDBTableView->currentIndex().row();
}

void TCardSelectExam::SetUpdatesEnabled(bool enabled)
{
    // Affects only the table's repainting; the title and the buttons keep painting.
    cxGridSelectExamDBTableView->setUpdatesEnabled(enabled);
}
