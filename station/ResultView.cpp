/*
 * Drives the result sheet and the question view opened from it. The constructor connects the
 * renderer's document callback and the two cards' signals to ShowDocument, Resize, Execute and a
 * return to the sheet. Show points the page renderer at the exam tree and sizes the sheet.
 * ShowDocument points that same page renderer at a single question, so the way back has to call
 * Show to restore the sheet.
 */
#include "ResultView.h"
#include "CardIndex.h"
#include "ErrorHandler.h"
#include "ExamCards.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "MessageService.h"
#include "QuestionPanels.h"
#include "ResultActions.h"
#include "ResultTranslate.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <cmath>

TResultView::TResultView(TParts parts) : p(std::move(parts))
{
    p.PageRenderer.SetOnShowDocument(
        Guarded<TExamDocument*>([this](TExamDocument* doc) { ShowDocument(doc); }));
    connect(&p.CardFinish, &TCardFinish::ResultResized, this,
            Guarded<int>([this](int) { Resize(); }));
    connect(&p.CardFinish, &TCardFinish::ActionTriggered, this,
            Guarded<int>([this](int index) { Execute(index); }));
    // Show runs again here because ShowDocument left the page renderer painting the question.
    connect(&p.CardViewQuestion, &TCardViewQuestion::BackClicked, this, Guarded([this] {
        p.ShowCard(ciFinish);
        Show();
    }));
}

bool TResultView::CanShow()
{
    // The check runs at every call. Without network the examinee gets a box and the sheet is not
    // shown.
    if (TVeltranoUtils::InternetAccess())
        return true;
    qCWarning(lcExamRun) << "The system reports no network connection: no result sheet";
    TMessageService::MessageBox(Translate(txtResultsNoInternet));
    return false;
}

void TResultView::Show()
{
    p.ShowCard(ciFinish);
    // The exam tree becomes the paint object again, replacing any question that ShowDocument set.
    p.PageRenderer.SetPaintObject(&p.ExamTree);
    p.PageRenderer.SetFormPaintType(fptShowResult);
    p.PageRenderer.SetLanguageIndex(InterfaceLanguage());
    Resize();
}

void TResultView::Resize()
{
    // Until the renderer has a result tree there is nothing to measure, so the panel keeps its
    // height.
    if (!p.PageRenderer.ResultTree())
        return;
    QWidget& panel = p.CardFinish.ResultPanel();
    // Halves to even, as the sheet's height is rounded everywhere.
    p.CardFinish.SetResultHeight(
        int(std::nearbyint(p.PageRenderer.GetResultHeight(qreal(panel.width())))));
    EmbedRenderer(p.PageRenderer, panel);
}

void TResultView::Execute(int index)
{
    using TAction = void (*)(const TResultActionContext&);
    static constexpr TAction actions[] = {ActionPrintExecute,      ActionResultPNGExecute,
                                          ActionResultJPGExecute,  ActionResultXMLExecute,
                                          ActionResultJSONExecute, ActionResultToHTMLExecute};
    // Indexes outside the six actions are ignored.
    if (index < 0 || index >= int(std::size(actions)))
        return;
    TResultActionContext context;
    context.Tree = &p.ExamTree;
    context.Language = InterfaceLanguage();
    context.Parent = p.Window;
    context.FormWidth = qreal(p.CardFinish.ResultPanel().width());
    // The action receives the renderer's current view state together with the tree, the language
    // and the panel's width.
    context.Pointer = p.PageRenderer.ViewState();
    actions[index](context);
}

void TResultView::ShowDocument(TExamDocument* document)
{
    if (!document)
        return;
    p.ShowCard(ciViewQuestion);
    TCardViewQuestion& card = p.CardViewQuestion;
    // A document without a parent puts an empty subject into the title.
    const QString subject = document->Parent() ? document->Parent()->Name() : QString();
    // The title in the result texts' language, which follows the interface language.
    QString title = ResultText(rtSubjectQuestionTitle, InterfaceLanguage());
    // The first %s receives the subject and the next one the question's name, in that order.
    title.replace(title.indexOf(QLatin1StringView("%s")), 2, subject);
    title.replace(title.indexOf(QLatin1StringView("%s")), 2, document->Name());
    card.SetTitle(title);
    p.PageRenderer.SetPaintObject(document);
    p.PageRenderer.SetFormPaintType(fptViewQuestion);
    // The header and footer panels are shown only when their text is not blank.
    card.SetHeaderVisible(
        DrawTextItem(p.HeaderRenderer, document->Header().TextItem(), card.HeaderPanel()));
    card.SetFooterVisible(
        DrawTextItem(p.FooterRenderer, document->Footer().TextItem(), card.FooterPanel()));
    DrawQuestionPages(p.PageRenderer, *document, card.PagePanel());
}
