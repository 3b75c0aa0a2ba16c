/*
 * A result window is built around a scorer it owns. Its toolbar has six actions, and each receives
 * a context built from the scorer's tree at click time. An optional plain-text notice sits above a
 * scroll area holding a panel, and the result sheet renderer is embedded in that panel. The sheet
 * paints the synced tree in organizer mode, and a click on a question opens a TQuestionViewer in
 * answer mode as a separate window. An event filter on the viewport lays the sheet out again
 * whenever the viewport resizes.
 */
#include "ResultWindow.h"

#include "ExamTree.h"
#include "FMXEmbedding.h"
#include "FMXForm.h"
#include "QuestionViewer.h"
#include "ResultActions.h"
#include "ResultScorer.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

TResultWindow::TResultWindow(std::unique_ptr<TResultScorer> result, int language,
                             const QString& signalsText, QWidget* parent)
    : QWidget(parent), fResult(std::move(result)), fLanguage(language),
      fScroll(new QScrollArea(this)), fPanel(new QWidget), fSheet(new TFMXForm(fPanel))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Tree() syncs the scorer's tree first, so the title reads the installed record's header.
    setWindowTitle(tr("Result: %1").arg(fResult->Tree().ResultHeader().Examiner));
    auto* toolBar = new QToolBar(this);
    using TAction = void (*)(const TResultActionContext&);
    const std::pair<QString, TAction> actions[] = {
        {tr("Print..."), ActionPrintExecute},     {tr("PNG..."), ActionResultPNGExecute},
        {tr("JPG..."), ActionResultJPGExecute},   {tr("XML..."), ActionResultXMLExecute},
        {tr("JSON..."), ActionResultJSONExecute}, {tr("HTML..."), ActionResultToHTMLExecute}};
    for (const auto& [text, run] : actions) {
        // run is copied into the lambda, and the context is built at each click, so it carries the
        // current panel width and sheet view state.
        toolBar->addAction(text, this, [this, run = run] {
            TResultActionContext context;
            context.Tree = &fResult->Tree();
            context.Language = fLanguage;
            context.Parent = this;
            context.FormWidth = qreal(fPanel->width());
            context.Pointer = fSheet->ViewState();
            run(context);
        });
    }
    fScroll->setWidget(fPanel);
    // The horizontal bar stays off because the sheet is always sized to the viewport's width.
    fScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    if (!signalsText.isEmpty()) {
        auto* notice = new QLabel(tr("Station signals: %1").arg(signalsText), this);
        notice->setObjectName(QStringLiteral("ResultSignals"));
        // Plain text, so markup in the signals text is shown as written.
        notice->setTextFormat(Qt::PlainText);
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("background: #ffe4b5; padding: 6px;"));
        layout->addWidget(notice);
    }
    layout->addWidget(fScroll, 1);

    fSheet->SetPaintObject(&fResult->Tree());
    fSheet->SetFormPaintType(fptShowResult);
    fSheet->SetOrganizerMode(true);
    fSheet->SetLanguageIndex(fLanguage);
    fSheet->SetOnShowDocument([this](TExamDocument* document) {
        if (!document)
            return;
        // Each viewer becomes a child window of this one and is deleted when it closes.
        auto* viewer = new TQuestionViewer(*document, true, 0, fLanguage);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setParent(this, Qt::Window);
        viewer->show();
    });
    fScroll->viewport()->installEventFilter(this);
    resize(1100, 800);
}

TResultWindow::~TResultWindow() = default;

bool TResultWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fScroll->viewport() && event->type() == QEvent::Resize)
        LayOutSheet();
    return QWidget::eventFilter(watched, event);
}

void TResultWindow::LayOutSheet()
{
    const int width = fScroll->viewport()->width();
    // The height is the sheet's result height at this width rounded to whole pixels; 812.6 becomes
    // 813.
    fPanel->resize(width, int(std::nearbyint(fSheet->GetResultHeight(qreal(width)))));
    EmbedFMXFormInVcl(*fSheet, *fPanel, false, 6, true);
}
