/*
 * Builds the station's cards as Qt widgets, with every icon drawn at run time by QPainter.
 * TCardExamProcess is the exam card: it lays out the title bar, the warning and receipt strips,
 * the exam bar, a left column with counters, the question tree and the answer buttons, and the
 * question's header, page and footer with a panel for the answer grid beside them. It keeps only
 * view state (zoom, contrast, warning level, whether the grid is open) and the tree items' node
 * addresses, and turns clicks, tree focus changes and resizes that move the grid into signals for
 * its owner. Key presses on its controls pass through its event filter to the handler the owner
 * sets. TCardAdvert, TCardFinish and TCardViewQuestion are simpler: they lay out their panels and
 * forward clicks, actions and width changes as signals.
 */
#include "ExamCards.h"
#include "ExamAids.h"
#include "ExamTree.h"
#include "NamedWidget.h"
#include "StationIcons.h"
#include "TitlePanel.h"
#include "VeltranoUtils.h"

#include <QAccessible>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The left column's fixed width, also subtracted from the card's width when AnswerBeside decides
// where the grid goes.
constexpr int LeftColumnWidth = 310;
// The width of the question area from which the answer grid shows beside the question.
constexpr int AnswerBesideMinWidth = 900;
constexpr int TreeNodeHeight = 27;
constexpr int HeaderFooterHeight = 120;
constexpr int AdvertButtonWidth = 50;
constexpr int ToolBarHeight = 42;
// The colour of the arrow chevrons.
const QColor Accent(0x1f, 0x5f, 0xa8);

QFont PixelFont(int pixels, bool bold = false)
{
    // Sizes are set in pixels, so the layouts' pixel heights and the fonts keep their proportions.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A drawn icon of size x size pixels.
template <typename Draw> QIcon DrawnIcon(int size, Draw draw)
{
    // A transparent fill leaves only the drawn strokes visible on any background.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing gets the side as qreal, so each shape is written in fractions of it.
    draw(painter, qreal(size));
    return QIcon(pixmap);
}

QIcon ArrowIcon(bool right)
{
    return DrawnIcon(48, [right](QPainter& p, qreal s) {
        QPainterPath path;
        // A chevron: in a 48 pixel icon the right arrow's tip sits at x 36 and its back at 14.4;
        // the left arrow mirrors it.
        const qreal tip = right ? s * 0.75 : s * 0.25;
        const qreal back = right ? s * 0.3 : s * 0.7;
        path.moveTo(back, s * 0.15);
        path.lineTo(tip, s * 0.5);
        path.lineTo(back, s * 0.85);
        p.setPen(QPen(Accent, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    });
}

QIcon FinishIcon()
{
    return DrawnIcon(48, [](QPainter& p, qreal s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x30, 0x30));
        p.drawRoundedRect(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8), s * 0.15, s * 0.15);
        p.setPen(QPen(Qt::white, s * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(s * 0.28, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.68);
        tick.lineTo(s * 0.72, s * 0.34);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
}

QIcon RetryIcon()
{
    return DrawnIcon(48, [](QPainter& p, qreal s) {
        p.setPen(QPen(QColor(0xd0, 0x70, 0x00), s * 0.1, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree: the arc starts at 60 degrees and spans 280,
        // leaving an 80 degree gap at the top right where the head is drawn.
        p.drawArc(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64), 60 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(s * 0.62, s * 0.08);
        head.lineTo(s * 0.78, s * 0.26);
        head.lineTo(s * 0.55, s * 0.32);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xd0, 0x70, 0x00));
        p.drawPath(head);
    });
}

const QColor FlagColour(0xd0, 0x20, 0x20);

void DrawFlag(QPainter& p, QRectF box)
{
    const qreal w = box.width();
    const qreal h = box.height();
    // The pole's pen is at least 1.5 pixels wide, so it stays visible in small boxes where a tenth
    // of the width would be thinner.
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), qMax(1.5, w * 0.1), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.left() + w * 0.2, box.top() + h * 0.1),
               QPointF(box.left() + w * 0.2, box.bottom() - h * 0.05));
    QPainterPath cloth;
    cloth.moveTo(box.left() + w * 0.25, box.top() + h * 0.12);
    cloth.lineTo(box.right() - w * 0.05, box.top() + h * 0.32);
    cloth.lineTo(box.left() + w * 0.25, box.top() + h * 0.55);
    cloth.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(FlagColour);
    p.drawPath(cloth);
}

// The marks of the question tree: the answered circle (filled) or the unanswered one, and the
// flag of a question to come back to beside it.
QIcon QuestionMark(bool answered, bool flagged)
{
    // A 40 by 20 pixmap: the circle sits in the left 20 pixels, the flag from x 21 to the right
    // edge.
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(answered ? QColor(0x2e, 0x8b, 0x3e) : QColor(0x99, 0x99, 0x99), 2));
    p.setBrush(answered ? QColor(0x2e, 0x8b, 0x3e) : QColor(Qt::white));
    p.drawEllipse(QRectF(3, 3, 14, 14));
    if (flagged)
        DrawFlag(p, QRectF(21, 0, 18, 20));
    // Painting is ended before the pixmap is turned into an icon.
    p.end();
    return QIcon(pixmap);
}

QIcon FlagIcon()
{
    return DrawnIcon(
        48, [](QPainter& p, qreal s) { DrawFlag(p, QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8)); });
}

QIcon OutputIcon(const QString& label, QColor colour)
{
    return DrawnIcon(32, [label, colour](QPainter& p, qreal s) {
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 2, s - 6, s - 4), 3, 3);
        // Labels of four letters, JSON and HTML, use 8 pixel text to fit the 32 pixel icon; three
        // letters get 10.
        p.setFont(PixelFont(label.size() > 3 ? 8 : 10, true));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, label);
    });
}

QFrame* Bar(const QString& name, QWidget* parent)
{
    auto* bar = NamedWidget<QFrame>(name, parent);
    bar->setAutoFillBackground(true);
    // The selector names the frame itself: QLabel derives from QFrame, so a plain QFrame rule
    // would also paint the bar's labels.
    bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: #e8f0fa; border-bottom: 1px solid "
                                      "#b8c8dc; }")
                           .arg(name));
    return bar;
}

QToolButton* IconButton(const QString& name, const QIcon& icon, QWidget* parent, int size = 36)
{
    auto* button = NamedWidget<QToolButton>(name, parent);
    button->setIcon(icon);
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget* WhitePanel(const QString& name, QWidget* parent)
{
    auto* panel = NamedWidget<QWidget>(name, parent);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// The role under which each tree item keeps its node's address.
constexpr int NodeRole = Qt::UserRole + 1;
const QIcon& Mark(bool answered, bool flagged)
{
    // Built once on the first call; the index is answered times 2 plus flagged, so an answered
    // question without a flag uses the third icon.
    static const QIcon icons[] = {QuestionMark(false, false), QuestionMark(false, true),
                                  QuestionMark(true, false), QuestionMark(true, true)};
    return icons[(answered ? 2 : 0) + (flagged ? 1 : 0)];
}

// The sibling after (step 1) or before (step -1) item, null when there is none.
QTreeWidgetItem* Sibling(QTreeWidgetItem* item, int step)
{
    if (!item)
        return nullptr;
    // Top-level items have no parent: their siblings live under the invisible root item.
    QTreeWidgetItem* parent =
        item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
    const int index = parent->indexOfChild(item) + step;
    // A step out of range, past either end, gives null.
    return index >= 0 && index < parent->childCount() ? parent->child(index) : nullptr;
}

} // namespace

TCardAdvert::TCardAdvert(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardAdvert"));
    ButtonPrevAdvert = IconButton(QStringLiteral("ButtonPrevAdvert"), ArrowIcon(false), this);
    PanelAdvert = WhitePanel(QStringLiteral("PanelAdvert"), this);
    ButtonNextAdvert = IconButton(QStringLiteral("ButtonNextAdvert"), ArrowIcon(true), this);
    for (QToolButton* button : {ButtonPrevAdvert, ButtonNextAdvert}) {
        // Fixed in width, the arrow buttons stretch to the card's full height.
        button->setFixedWidth(AdvertButtonWidth);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* card = new QHBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    card->addWidget(ButtonPrevAdvert);
    // The advert panel takes all the width the buttons leave.
    card->addWidget(PanelAdvert, 1);
    card->addWidget(ButtonNextAdvert);
    connect(ButtonPrevAdvert, &QToolButton::clicked, this, &TCardAdvert::PrevClicked);
    connect(ButtonNextAdvert, &QToolButton::clicked, this, &TCardAdvert::NextClicked);
}

void TCardAdvert::FocusNext()
{
    ButtonNextAdvert->setFocus();
}

TCardExamProcess::TCardExamProcess(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardExamProcess"));
    PanelExamProccessTitle = Bar(QStringLiteral("PanelExamProccessTitle"), this);
    LabelExamTaker = NamedWidget<QLabel>(QStringLiteral("LabelExamTaker"), PanelExamProccessTitle);
    ButtonFinishExam =
        IconButton(QStringLiteral("ButtonFinishExam"), FinishIcon(), PanelExamProccessTitle, 40);
    ButtonRetryUpload =
        IconButton(QStringLiteral("ButtonRetryUpload"), RetryIcon(), PanelExamProccessTitle, 40);
    // The retry button shows only after SetFinished with an upload pending.
    ButtonRetryUpload->hide();
    LabelRemainingTime =
        NamedWidget<QLabel>(QStringLiteral("LabelRemainingTime"), PanelExamProccessTitle);
    for (QLabel* label : {LabelExamTaker, LabelRemainingTime})
        label->setFont(PixelFont(20, true));
    // Three equal columns keep the finish button in the middle whatever the labels hold.
    auto* title = new QGridLayout(PanelExamProccessTitle);
    title->setContentsMargins(12, 6, 12, 6);
    title->addWidget(LabelExamTaker, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* middle = new QHBoxLayout;
    middle->addWidget(ButtonFinishExam);
    middle->addWidget(ButtonRetryUpload);
    title->addLayout(middle, 0, 1, Qt::AlignCenter);
    title->addWidget(LabelRemainingTime, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Equal stretch for the three columns centres the finish button.
    for (int column = 0; column < 3; ++column)
        title->setColumnStretch(column, 1);

    LabelTimeWarning = NamedWidget<QLabel>(QStringLiteral("LabelTimeWarning"), this);
    LabelTimeWarning->setFont(PixelFont(18, true));
    LabelTimeWarning->setAlignment(Qt::AlignCenter);
    LabelTimeWarning->setStyleSheet(QStringLiteral(
        "QLabel#LabelTimeWarning { background: #fff1c2; color: #7a1d00; padding: 6px; "
        "border-bottom: 2px solid #d07000; }"));
    // The warning strip stays hidden until ShowNotice gives it text.
    LabelTimeWarning->hide();

    // The examinee copies the receipt: its text can be selected.
    LabelReceipt = NamedWidget<QLabel>(QStringLiteral("LabelReceipt"), this);
    LabelReceipt->setFont(PixelFont(17));
    LabelReceipt->setWordWrap(true);
    // The receipt can be selected by the mouse only; it takes no keyboard focus.
    LabelReceipt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelReceipt->setStyleSheet(QStringLiteral(
        "QLabel#LabelReceipt { background: #e3f4e3; color: #1b4d1b; padding: 8px; "
        "border-bottom: 2px solid #3c8c3c; }"));
    LabelReceipt->hide();

    PanelExamAndSubject = Bar(QStringLiteral("PanelExamAndSubject"), this);
    LabelExam = NamedWidget<QLabel>(QStringLiteral("LabelExam"), PanelExamAndSubject);
    LabelSubject = NamedWidget<QLabel>(QStringLiteral("LabelSubject"), PanelExamAndSubject);
    auto* second = new QHBoxLayout(PanelExamAndSubject);
    second->setContentsMargins(12, 4, 12, 4);
    second->addWidget(LabelExam);
    second->addStretch();
    second->addWidget(LabelSubject);
    for (QLabel* label : {LabelExam, LabelSubject}) {
        label->setFont(PixelFont(17));
        // The exam's and the subjects' names come from the project, often in several
        // languages at once: letters of another font's (ə, Ж) make the line taller.
        label->setMinimumHeight(
            label->fontMetrics().boundingRect(QStringLiteral("ÇəĞİŞÖÜ ЖЙЩ gy")).height());
    }

    PanelLeftQuestions = NamedWidget<QWidget>(QStringLiteral("PanelLeftQuestions"), this);
    PanelLeftQuestions->setFixedWidth(LeftColumnWidth);
    LabelQuestionsCount =
        NamedWidget<QLabel>(QStringLiteral("LabelQuestionsCount"), PanelLeftQuestions);
    LabelQuestionNumber =
        NamedWidget<QLabel>(QStringLiteral("LabelQuestionNumber"), PanelLeftQuestions);
    LabelAnsweredCount =
        NamedWidget<QLabel>(QStringLiteral("LabelAnsweredCount"), PanelLeftQuestions);
    LabelUnansweredCount =
        NamedWidget<QLabel>(QStringLiteral("LabelUnansweredCount"), PanelLeftQuestions);
    VST_TreeExam = NamedWidget<QTreeWidget>(QStringLiteral("VST_TreeExam"), PanelLeftQuestions);
    VST_TreeExam->setHeaderHidden(true);
    VST_TreeExam->setColumnCount(1);
    VST_TreeExam->setFont(PixelFont(16));
    // The 40 by 20 mark pixmaps are drawn at 36 by 18 in the rows.
    VST_TreeExam->setIconSize(QSize(36, 18));
    VST_TreeExam->setStyleSheet(
        QStringLiteral("QTreeWidget::item { height: %1px; }").arg(TreeNodeHeight));
    PanelAnswer = NamedWidget<QWidget>(QStringLiteral("PanelAnswer"), PanelLeftQuestions);
    ButtonPrev = IconButton(QStringLiteral("ButtonPrev"), ArrowIcon(false), PanelAnswer);
    ButtonAnswer = NamedWidget<QToolButton>(QStringLiteral("ButtonAnswer"), PanelAnswer);
    ButtonAnswer->setFont(PixelFont(18, true));
    ButtonAnswer->setCursor(Qt::PointingHandCursor);
    ButtonAnswer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ButtonAnswer->setMinimumHeight(44);
    ButtonFlag = IconButton(QStringLiteral("ButtonFlag"), FlagIcon(), PanelAnswer);
    // Its checked state is set from outside through SetFlagChecked.
    ButtonFlag->setCheckable(true);
    ButtonNext = IconButton(QStringLiteral("ButtonNext"), ArrowIcon(true), PanelAnswer);
    auto* answer = new QHBoxLayout(PanelAnswer);
    answer->setContentsMargins(0, 0, 0, 0);
    answer->addWidget(ButtonPrev);
    answer->addWidget(ButtonAnswer, 1);
    answer->addWidget(ButtonFlag);
    answer->addWidget(ButtonNext);
    auto* left = new QVBoxLayout(PanelLeftQuestions);
    left->setContentsMargins(8, 8, 8, 8);
    for (QLabel* label :
         {LabelQuestionsCount, LabelQuestionNumber, LabelAnsweredCount, LabelUnansweredCount}) {
        label->setFont(PixelFont(16));
        left->addWidget(label);
    }
    left->addWidget(VST_TreeExam, 1);
    left->addWidget(PanelAnswer);
    LabelSignalsNotice =
        NamedWidget<QLabel>(QStringLiteral("LabelSignalsNotice"), PanelLeftQuestions);
    LabelSignalsNotice->setFont(PixelFont(14));
    LabelSignalsNotice->setWordWrap(true);
    LabelSignalsNotice->setStyleSheet(QStringLiteral("color: #555555;"));
    left->addWidget(LabelSignalsNotice);

    PanelQuestion = NamedWidget<QWidget>(QStringLiteral("PanelQuestion"), this);
    PanelHeader = WhitePanel(QStringLiteral("PanelHeader"), PanelQuestion);
    PanelPage = WhitePanel(QStringLiteral("PanelPage"), PanelQuestion);
    PanelFooter = WhitePanel(QStringLiteral("PanelFooter"), PanelQuestion);
    PanelHeader->setFixedHeight(HeaderFooterHeight);
    PanelFooter->setFixedHeight(HeaderFooterHeight);
    auto* question = new QVBoxLayout(PanelQuestion);
    question->setContentsMargins(0, 0, 0, 0);
    question->setSpacing(1);
    question->addWidget(PanelHeader);
    question->addWidget(PanelPage, 1);
    question->addWidget(PanelFooter);

    // The answer grid beside the question, on a card wide enough.
    PanelAnswerBeside = WhitePanel(QStringLiteral("PanelAnswerBeside"), this);
    // The beside panel stays hidden until SetAnswerOpen or a resize finds the card wide enough.
    PanelAnswerBeside->hide();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(PanelLeftQuestions);
    // Question and beside panel share the width 3 to 2; a hidden beside panel takes none.
    body->addWidget(PanelQuestion, 3);
    body->addWidget(PanelAnswerBeside, 2);
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    card->addWidget(PanelExamProccessTitle);
    card->addWidget(LabelTimeWarning);
    card->addWidget(LabelReceipt);
    card->addWidget(PanelExamAndSubject);
    card->addLayout(body, 1);

    // The screen-reader names are set once here, in the interface language of that moment.
    TranslateAids();
    connect(ButtonFinishExam, &QToolButton::clicked, this, &TCardExamProcess::FinishClicked);
    connect(ButtonRetryUpload, &QToolButton::clicked, this, &TCardExamProcess::RetryUploadClicked);
    connect(ButtonAnswer, &QToolButton::clicked, this, &TCardExamProcess::AnswerClicked);
    connect(ButtonNext, &QToolButton::clicked, this, &TCardExamProcess::NextClicked);
    connect(ButtonFlag, &QToolButton::clicked, this, &TCardExamProcess::FlagClicked);
    connect(ButtonPrev, &QToolButton::clicked, this, &TCardExamProcess::PrevClicked);
    // Every change of the tree's current row is reported with its node, null for no row; FillTree
    // and ClearTree block these signals while they rebuild.
    connect(VST_TreeExam, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { emit NodeFocused(NodeOf(current)); });
    // The answer buttons give the focus back to the tree once clicked.
    for (QToolButton* button : {ButtonPrev, ButtonAnswer, ButtonFlag, ButtonNext})
        connect(button, &QToolButton::released, this, [this] { FocusTree(); });
    // The form sees the keys before its controls; the tree's own key navigation never runs.
    for (QWidget* control : std::initializer_list<QWidget*>{
             VST_TreeExam, ButtonPrev, ButtonAnswer, ButtonFlag, ButtonNext, ButtonFinishExam})
        control->installEventFilter(this);
}

void TCardExamProcess::TranslateAids()
{
    // Names for screen readers of the controls that show a picture only.
    const std::pair<QWidget*, TAidText> names[] = {{ButtonFinishExam, aidFinishExam},
                                                   {ButtonRetryUpload, aidRetryUpload},
                                                   {ButtonPrev, aidPrevQuestion},
                                                   {ButtonFlag, aidFlagButton},
                                                   {ButtonNext, aidNextQuestion},
                                                   {VST_TreeExam, aidQuestionTree}};
    for (const auto& [widget, text] : names) {
        // Accessible name and tool tip get the same text.
        widget->setAccessibleName(AidText(text));
        widget->setToolTip(AidText(text));
    }
}

bool TCardExamProcess::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        // Ctrl zoom and contrast keys are consumed before anything else sees them.
        if (ViewKey(key, press->modifiers()))
            return true;
        // The keyboard's road stays open: Tab moves the focus, and a button reached with it is
        // pressed with Space.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab ||
            (key == Qt::Key_Space && watched != VST_TreeExam))
            return QWidget::eventFilter(watched, event);
        // Without a handler nothing counts as handled. On the tree every key press is consumed,
        // handled or not; on a button an unhandled key goes on to the button.
        const bool handled = fKeyHandler && fKeyHandler(key);
        if (handled || watched == VST_TreeExam)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TCardExamProcess::SetSignalsNotice(const QString& text)
{
    LabelSignalsNotice->setText(text);
}

void TCardExamProcess::SetReceipt(const QString& text)
{
    LabelReceipt->setText(text);
    // Empty text hides the strip, and Receipt then reports an empty string.
    LabelReceipt->setVisible(!text.isEmpty());
}

QString TCardExamProcess::Receipt() const
{
    // A hidden strip counts as no receipt, whatever text it kept.
    return LabelReceipt->isHidden() ? QString() : LabelReceipt->text();
}

void TCardExamProcess::SetExamTaker(const QString& text)
{
    LabelExamTaker->setText(text);
}

void TCardExamProcess::SetRemainingTime(const QString& text)
{
    LabelRemainingTime->setText(text);
}

void TCardExamProcess::SetExam(const QString& text)
{
    LabelExam->setText(text);
}

void TCardExamProcess::SetSubject(const QString& text)
{
    LabelSubject->setText(text);
}

void TCardExamProcess::SetQuestionsCount(const QString& text)
{
    LabelQuestionsCount->setText(text);
}

void TCardExamProcess::SetQuestionNumber(const QString& text)
{
    LabelQuestionNumber->setText(text);
}

void TCardExamProcess::SetAnsweredCounts(const QString& answered, const QString& unanswered)
{
    LabelAnsweredCount->setText(answered);
    LabelUnansweredCount->setText(unanswered);
}

void TCardExamProcess::FillTree(TExamTreeBase& exam)
{
    // Painting is off and signals are blocked while the tree is cleared and rebuilt, so no
    // NodeFocused is sent for each row that comes and goes.
    VST_TreeExam->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(VST_TreeExam);
        VST_TreeExam->clear();
        AddNode(exam, nullptr);
    }
    VST_TreeExam->expandAll();
    VST_TreeExam->setUpdatesEnabled(true);
    // The focus is set after the blocker's scope has ended, so NodeFocused is sent once, for the
    // exam's root.
    FocusNode(&exam);
}

void TCardExamProcess::ClearTree()
{
    const QSignalBlocker quiet(VST_TreeExam);
    VST_TreeExam->clear();
}

void TCardExamProcess::AddNode(TExamNode& node, QTreeWidgetItem* parent)
{
    // Without a parent the item becomes a top-level row of the tree.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(VST_TreeExam);
    item->setText(0, node.Name());
    // Only the node's address is kept, so each node must outlive its item until the tree is
    // cleared.
    item->setData(0, NodeRole, QVariant::fromValue(quintptr(&node)));
    RefreshMark(item);
    // Containers add their children depth first in the order of Nodes(), which gives the tree
    // order the view's question indices count in.
    if (auto* container = dynamic_cast<TExamContainer*>(&node)) {
        for (const auto& child : container->Nodes())
            AddNode(*child, item);
    }
}

TExamNode* TCardExamProcess::NodeOf(QTreeWidgetItem* item) const
{
    // A null item gives null; an item without the role reads 0, which also gives null.
    return item ? reinterpret_cast<TExamNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* TCardExamProcess::ItemOf(TExamNode* node) const
{
    // A linear search over all rows; the invisible root is not among them.
    for (QTreeWidgetItemIterator it(VST_TreeExam); *it; ++it) {
        if (NodeOf(*it) == node)
            return *it;
    }
    return nullptr;
}

TExamNode* TCardExamProcess::FocusedNode() const
{
    return NodeOf(VST_TreeExam->currentItem());
}

void TCardExamProcess::FocusNode(TExamNode* node)
{
    // A node without a row leaves the focus as it is.
    if (QTreeWidgetItem* item = ItemOf(node)) {
        VST_TreeExam->setCurrentItem(item);
        VST_TreeExam->scrollToItem(item);
    }
}

namespace {

bool IsQuestion(const QTreeWidgetItem* item,
                const std::function<TExamNode*(QTreeWidgetItem*)>& node)
{
    return item && dynamic_cast<TExamDocument*>(node(const_cast<QTreeWidgetItem*>(item)));
}

// From the focused row (or the invisible root): descend to the first question, or step to the
// neighbouring question across the subjects.
QTreeWidgetItem* StepQuestion(QTreeWidget* tree, int step,
                              const std::function<TExamNode*(QTreeWidgetItem*)>& node)
{
    // With no current row the walk starts at the invisible root and goes down to the first
    // question.
    QTreeWidgetItem* start = tree->currentItem() ? tree->currentItem() : tree->invisibleRootItem();
    QTreeWidgetItem* item = start;
    for (;;) {
        // The start row is a question: step to its neighbour; any other row leads down through
        // first children until a question is reached.
        if (IsQuestion(item, node)) {
            if (item != start)
                return item;
            QTreeWidgetItem* target = Sibling(item, step);
            // Past the end of a subject the step goes to the neighbouring subject's first question
            // going forward, or its last going back; an empty subject there gives null.
            if (!target && item->parent()) {
                QTreeWidgetItem* subject = Sibling(item->parent(), step);
                if (subject && subject->childCount() > 0)
                    target = subject->child(step > 0 ? 0 : subject->childCount() - 1);
            }
            // A target that is no question, such as a subject that opens with a sub-subject, gives
            // null.
            return IsQuestion(target, node) ? target : nullptr;
        }
        // A childless container reached on the way down gives null.
        if (item->childCount() == 0)
            return nullptr;
        // The descent always takes the first child, whatever the step: from a subject row or from
        // no row, Prev also gives the first question below.
        item = item->child(0);
    }
}

} // namespace

TExamNode* TCardExamProcess::NextQuestion() const
{
    return NodeOf(StepQuestion(VST_TreeExam, 1, [this](QTreeWidgetItem* i) { return NodeOf(i); }));
}

TExamNode* TCardExamProcess::PrevQuestion() const
{
    return NodeOf(StepQuestion(VST_TreeExam, -1, [this](QTreeWidgetItem* i) { return NodeOf(i); }));
}

void TCardExamProcess::RefreshMarks()
{
    RefreshMarks(VST_TreeExam->invisibleRootItem());
}

void TCardExamProcess::RefreshMark(QTreeWidgetItem* item)
{
    auto* doc = dynamic_cast<TExamDocument*>(NodeOf(item));
    if (!doc)
        return;
    // An answer of control characters only counts as unanswered, the same test FinishSummary uses.
    const bool answered = !TVeltranoUtils::TrimControls(doc->ExaminerAnswer()).isEmpty();
    // Without a flag query no row shows a flag.
    const bool flagged = fFlagQuery && fFlagQuery(doc);
    item->setIcon(0, Mark(answered, flagged));
    // What the marks show, for screen readers.
    QString state = AidText(answered ? aidAnswered : aidNotAnswered);
    if (flagged)
        state += QStringLiteral(", ") + AidText(aidFlagged);
    // Screen readers get the marks' meaning as the row's description, such as "answered, flagged".
    item->setData(0, Qt::AccessibleDescriptionRole, state);
}

void TCardExamProcess::RefreshMarks(QTreeWidgetItem* item)
{
    // The invisible root and subject rows are no documents: RefreshMark returns for them and only
    // the recursion works.
    RefreshMark(item);
    for (int i = 0; i < item->childCount(); ++i)
        RefreshMarks(item->child(i));
}

void TCardExamProcess::SetFlagChecked(bool checked)
{
    ButtonFlag->setChecked(checked);
}

void TCardExamProcess::SetZoom(int percent)
{
    // The zoom is held between 100 and 200 percent: at 200, Ctrl and plus changes nothing and
    // sends no signal; 175 plus 25 gives 200.
    const int zoom = qBound(100, percent, 200);
    if (zoom == fZoom)
        return;
    fZoom = zoom;
    emit ZoomChanged(fZoom);
}

void TCardExamProcess::SetAnswerOpen(bool open)
{
    fAnswerOpen = open;
    // The beside panel shows only when the grid is open and the card is wide enough.
    PanelAnswerBeside->setVisible(AnswerBeside());
}

bool TCardExamProcess::AnswerBeside() const
{
    // With the 310 pixel column, a card 1210 pixels wide leaves 900 and shows the grid beside the
    // question; 1209 does not.
    return fAnswerOpen && width() - LeftColumnWidth >= AnswerBesideMinWidth;
}

void TCardExamProcess::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The signal goes out only when the beside state flips; while the grid is closed the panel
    // stays hidden and no resize sends it.
    if (AnswerBeside() != !PanelAnswerBeside->isHidden()) {
        PanelAnswerBeside->setVisible(AnswerBeside());
        emit AnswerLayoutChanged();
    }
}

bool TCardExamProcess::ViewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl is required; both plus and equal zoom in, so Ctrl with the equal key works without
    // Shift.
    if (!(modifiers & Qt::ControlModifier))
        return false;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        SetZoom(fZoom + 25);
        return true;
    case Qt::Key_Minus:
        SetZoom(fZoom - 25);
        return true;
    case Qt::Key_0:
        SetZoom(100);
        return true;
    case Qt::Key_H:
        SetHighContrast(!fHighContrast);
        return true;
    default:
        return false;
    }
}

void TCardExamProcess::SetHighContrast(bool on)
{
    fHighContrast = on;
    // The %1 takes each bar's object name, as in Bar, so the rule paints only the frame and not
    // its labels.
    const QString bar = on ? QStringLiteral("QFrame#%1 { background: black; border-bottom: 2px "
                                            "solid #ffd000; } QLabel { color: white; }")
                           : QStringLiteral("QFrame#%1 { background: #e8f0fa; border-bottom: 1px "
                                            "solid #b8c8dc; }");
    for (QFrame* frame : {PanelExamProccessTitle, PanelExamAndSubject})
        frame->setStyleSheet(bar.arg(frame->objectName()));
    // A sheet on the card reaches every child widget; an empty one gives the normal look back.
    setStyleSheet(
        on ? QStringLiteral("TCardExamProcess, QWidget#PanelLeftQuestions, QWidget#PanelAnswer { "
                            "background: black; } "
                            "QLabel { color: white; } "
                            "QTreeWidget { background: black; color: white; border: 2px solid "
                            "white; } "
                            "QTreeWidget::item:selected { background: #ffd000; color: black; } "
                            "QToolButton { color: white; background: #202020; border: 2px solid "
                            "white; } "
                            "QToolButton:checked { background: #ffd000; color: black; } "
                            "QTreeWidget:focus, QToolButton:focus { border: 3px solid #ffd000; }")
           : QString());
    // The card's own background rule is painted only with this attribute on.
    setAttribute(Qt::WA_StyledBackground, on);
    // The time stays in its warning colour.
    SetTimeWarning(fTimeWarning);
}

void TCardExamProcess::SetTimeWarning(int level)
{
    fTimeWarning = level;
    static const QString colours[] = {QString(), QStringLiteral("#c06000"),
                                      QStringLiteral("#d01010")};
    static const QString contrastColours[] = {QStringLiteral("white"), QStringLiteral("#ffd000"),
                                              QStringLiteral("#ff5050")};
    // Levels above 2 take the last colour, levels below 0 the first.
    const int at = qBound(0, level, 2);
    // In normal contrast, level 0 clears the sheet and the time takes the label's default colour;
    // in high contrast it is white.
    LabelRemainingTime->setStyleSheet(
        fHighContrast ? QStringLiteral("QLabel { color: %1; }").arg(contrastColours[at])
        : level > 0   ? QStringLiteral("QLabel { color: %1; }").arg(colours[at])
                      : QString());
}

void TCardExamProcess::ShowNotice(const QString& text)
{
    LabelTimeWarning->setText(text);
    LabelTimeWarning->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        // The text becomes the strip's accessible name and an Alert event goes out, so screen
        // readers announce the notice; empty text only hides the strip.
        LabelTimeWarning->setAccessibleName(text);
        QAccessibleEvent alert(LabelTimeWarning, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

QString TCardExamProcess::Notice() const
{
    return LabelTimeWarning->isHidden() ? QString() : LabelTimeWarning->text();
}

void TCardExamProcess::FocusTree()
{
    // The tree is disabled with its column once the exam is finished, and then the focus is not
    // moved.
    if (VST_TreeExam->isEnabled())
        VST_TreeExam->setFocus();
}

void TCardExamProcess::SetHeaderVisible(bool visible)
{
    PanelHeader->setVisible(visible);
}

void TCardExamProcess::SetFooterVisible(bool visible)
{
    PanelFooter->setVisible(visible);
}

void TCardExamProcess::SetFinished(bool finished, bool uploadPending)
{
    // A finished exam disables the question column and the question area, and the finish button
    // goes.
    PanelLeftQuestions->setEnabled(!finished);
    PanelQuestion->setEnabled(!finished);
    ButtonFinishExam->setVisible(!finished);
    // The retry button shows only for a finished exam with an upload pending.
    ButtonRetryUpload->setVisible(finished && uploadPending);
}

bool TCardExamProcess::UploadPending() const
{
    // The button's own hidden state holds the pending upload, which holds even while the card is
    // not on screen.
    return !ButtonRetryUpload->isHidden();
}

TCardFinish::TCardFinish(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardFinish"));
    ActionToolBarResult = NamedWidget<QToolBar>(QStringLiteral("ActionToolBarResult"), this);
    ActionToolBarResult->setFixedHeight(ToolBarHeight);
    ActionToolBarResult->setIconSize(QSize(32, 32));
    ActionToolBarResult->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct TOutput
    {
        const char* Name;
        const char* Label;
        QColor Colour;
    };
    // The order of this list is the index ActionTriggered reports: print is 0, HTML 5.
    const TOutput outputs[] = {{"ActionPrint", "PRN", QColor(0x33, 0x33, 0x33)},
                               {"ActionResultPNG", "PNG", QColor(0x1f, 0x5f, 0xa8)},
                               {"ActionResultJPG", "JPG", QColor(0x2e, 0x8b, 0x3e)},
                               {"ActionResultXML", "XML", QColor(0xd0, 0x70, 0x00)},
                               {"ActionResultJSON", "JSON", QColor(0x80, 0x30, 0xa0)},
                               {"ActionResultToHTML", "HTML", QColor(0xc0, 0x30, 0x30)}};
    for (const TOutput& output : outputs) {
        QAction* action = ActionToolBarResult->addAction(
            OutputIcon(QString::fromLatin1(output.Label), output.Colour), QString());
        action->setObjectName(QString::fromLatin1(output.Name));
        // The index is read after the action is added, so the first action gets 0.
        const int index = int(ActionToolBarResult->actions().size()) - 1;
        connect(action, &QAction::triggered, this, [this, index] { emit ActionTriggered(index); });
    }
    ScrollBoxResult = NamedWidget<QScrollArea>(QStringLiteral("ScrollBoxResult"), this);
    // Resizable, the panel follows the scroll area's width; its height is fixed through
    // SetResultHeight.
    ScrollBoxResult->setWidgetResizable(true);
    // A pale handle in a pale groove looks as if the sheet never scrolled: the handle stands
    // out from its groove.
    ScrollBoxResult->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #e4eaf2; width: 16px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5f82b0; min-height: 32px; margin: 2px;"
        " border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    PanelResult = WhitePanel(QStringLiteral("PanelResult"), ScrollBoxResult);
    ScrollBoxResult->setWidget(PanelResult);
    // The filter watches the result panel for changes of width.
    PanelResult->installEventFilter(this);
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    card->addWidget(ActionToolBarResult);
    card->addWidget(ScrollBoxResult, 1);
}

QList<QAction*> TCardFinish::Actions() const
{
    return ActionToolBarResult->actions();
}

void TCardFinish::SetResultHeight(int height)
{
    PanelResult->setFixedHeight(height);
}

bool TCardFinish::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelResult && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Only a change of width is reported; a height change, such as SetResultHeight's, sends
        // nothing.
        if (resize->size().width() != resize->oldSize().width())
            emit ResultResized(resize->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

TCardViewQuestion::TCardViewQuestion(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CardViewQuestion"));
    PanelViewQuestionTitle = new TTitlePanel(QStringLiteral("PanelViewQuestionTitle"), this);
    ButtonBackFromViewQuestion =
        PanelViewQuestionTitle->AddBackButton(QStringLiteral("ButtonBackFromViewQuestion"));
    PanelHeaderViewQuestion = WhitePanel(QStringLiteral("PanelHeaderViewQuestion"), this);
    PanelPageViewQuestion = WhitePanel(QStringLiteral("PanelPageViewQuestion"), this);
    PanelFooterViewQuestion = WhitePanel(QStringLiteral("PanelFooterViewQuestion"), this);
    PanelHeaderViewQuestion->setFixedHeight(HeaderFooterHeight);
    PanelFooterViewQuestion->setFixedHeight(HeaderFooterHeight);
    auto* card = new QVBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(1);
    card->addWidget(PanelViewQuestionTitle);
    card->addWidget(PanelHeaderViewQuestion);
    card->addWidget(PanelPageViewQuestion, 1);
    card->addWidget(PanelFooterViewQuestion);
    connect(ButtonBackFromViewQuestion, &QToolButton::clicked, this,
            &TCardViewQuestion::BackClicked);
}

void TCardViewQuestion::SetTitle(const QString& text)
{
    PanelViewQuestionTitle->setText(text);
}

void TCardViewQuestion::SetHeaderVisible(bool visible)
{
    PanelHeaderViewQuestion->setVisible(visible);
}

void TCardViewQuestion::SetFooterVisible(bool visible)
{
    PanelFooterViewQuestion->setVisible(visible);
}
