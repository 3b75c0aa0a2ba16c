/*
 * Binds the exam card widget to the exam tree, the task manager and the session called the road.
 * The constructor connects the card's signals and the renderers' callbacks to this view's methods,
 * each wrapped in Guarded. A focused question is drawn by ShowQuestion, which closes the answer
 * grid; ANSWER or Enter opens it through ShowAnswerPanel, either beside the page with a second
 * renderer or in the page's place, and fAnswerMode records which of the two shows. Answers changed
 * by a click or a key go through AnswerCallBack to the road first, then to the counters and the
 * tree marks. The finish path builds an HTML summary whose links focus questions by their index in
 * tree order.
 */
#include "ExamCardView.h"
#include "AnswerPanel.h"
#include "ErrorHandler.h"
#include "ExamAids.h"
#include "ExamCards.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "MessageService.h"
#include "QuestionPanels.h"
#include "StationSession.h"
#include "StationTexts.h"
#include "TaskManager.h"
#include "VeltranoUtils.h"

// The second renderer is parented to the page panel and stays hidden until the answer grid opens
// beside the page.
TExamCardView::TExamCardView(TParts parts)
    : p(std::move(parts)), fPageBeside(new TFMXForm(&p.Card.PagePanel()))
{
    fPageBeside->setObjectName(QStringLiteral("PageBesideRenderer"));
    fPageBeside->hide();
    // The renderers call back into the card.
    p.PageRenderer.SetOnCallBackAnswerEvent(
        Guarded<TFMXForm*>([this](TFMXForm*) { AnswerCallBack(); }));
    // One handler serves both page renderers: Ctrl zoom and contrast keys go to the card during
    // the exam; any other key moves the focus to the tree and goes through KeyCallBack to
    // FormKeyDown.
    const auto keys = [this](TFMXForm*, int& key, QChar&, Qt::KeyboardModifiers shift) {
        // The zoom and contrast keys work on the answer grid and the page as well.
        if (p.Tasks.TaskKind() == tkExamProcess && p.Card.ViewKey(key, shift))
            return;
        Guarded([this, key] { KeyCallBack(key); })();
    };
    p.PageRenderer.SetOnCallBackKeyEvent(keys);
    fPageBeside->SetOnCallBackKeyEvent(keys);

    TCardExamProcess& exam = p.Card;
    connect(&exam, &TCardExamProcess::FinishClicked, this,
            Guarded([this] { ButtonFinishExamClick(); }));
    connect(&exam, &TCardExamProcess::RetryUploadClicked, this,
            Guarded([this] { p.Road.RetryUpload(); }));
    connect(&exam, &TCardExamProcess::AnswerClicked, this,
            Guarded([this] { ButtonAnswerClick(); }));
    connect(&exam, &TCardExamProcess::NextClicked, this, Guarded([this] { NextQuestion(); }));
    connect(&exam, &TCardExamProcess::PrevClicked, this, Guarded([this] { PrevQuestion(); }));
    connect(&exam, &TCardExamProcess::FlagClicked, this, Guarded([this] { ToggleFlag(); }));
    // The card calls this query whenever it redraws a tree mark, so the flag marks always follow
    // the road's journal.
    exam.SetFlagQuery([this](const TExamNode* node) { return IsFlagged(node); });
    // The card's percent becomes a factor for all four renderers: 125 sets a zoom of 1.25.
    connect(&exam, &TCardExamProcess::ZoomChanged, this, [this](int percent) {
        for (TFMXForm* renderer :
             {&p.PageRenderer, &p.HeaderRenderer, &p.FooterRenderer, fPageBeside.get()})
            renderer->SetZoom(percent / 100.0);
    });
    // A resize that moves the grid between beside and in place redraws the open grid in its new
    // place; while the question's page shows, nothing happens.
    connect(&exam, &TCardExamProcess::AnswerLayoutChanged, this, Guarded([this] {
        auto* doc = dynamic_cast<TExamDocument*>(p.Card.FocusedNode());
        if (fAnswerMode && doc)
            ShowAnswerPanel(*doc);
    }));
    connect(&exam, &TCardExamProcess::NodeFocused, this,
            Guarded<TExamNode*>([this](TExamNode* node) { ShowQuestion(node); }));
    // handled is captured by reference and stays false unless FormKeyDown returns true, which lets
    // the card's filter pass the key on to a button.
    exam.SetKeyHandler([this](int key) {
        bool handled = false;
        Guarded([this, key, &handled] { handled = FormKeyDown(key); })();
        return handled;
    });
}

void TExamCardView::Fill(const QString& initials)
{
    TExamTreeBase& exam = p.ExamTree;
    // A new exam starts unfinished, with the receipt strip hidden and the retry button off.
    p.Card.SetFinished(false, false);
    p.Card.SetReceipt(QString());
    p.Card.SetExamTaker(TranslateFormat(txtExamTaker, initials));
    p.Card.SetSignalsNotice(Translate(otSignalsRecorded));
    p.Card.SetExam(TranslateFormat(txtExamName, exam.Name()));
    // The subject label starts with the name of the first top-level node, or is filled with an
    // empty name when the tree has none; ShowQuestion replaces it for each question.
    p.Card.SetSubject(
        TranslateFormat(txtSubjectName, exam.NodeCount() > 0 ? exam.Node(0).Name() : QString()));
    // fQuestionsCount must be set before ShowAnswered, which subtracts the answered count from it.
    fQuestionsCount = exam.DocumentCount();
    p.Card.SetQuestionsCount(TranslateFormat(txtQuestionsCount, fQuestionsCount));
    ShowAnswered();
    // FillTree focuses the exam's root row, and NodeFocused then reaches ShowQuestion, which
    // returns at once for that row since it is no document.
    p.Card.FillTree(exam);
}

void TExamCardView::ShowAnswered()
{
    const int answered = p.ExamTree.AnsweredCount();
    p.Card.SetAnsweredCounts(TranslateFormat(txtAnsweredCount, answered),
                             TranslateFormat(txtUnansweredCount, fQuestionsCount - answered));
}

void TExamCardView::ShowRemaining(qint32 seconds)
{
    p.Card.SetRemainingTime(
        TranslateFormat(txtRemainingTime, TVeltranoUtils::SecondsToClock(seconds)));
    // A warning is raised only when the level rises: at 300 seconds level 1 shows the five-minute
    // notice and fNoticeUntil becomes 280; at 60 seconds level 2 shows the one-minute notice. A
    // jump from 400 to 50 seconds goes straight to level 2 and its text.
    const int level = TimeWarningLevel(seconds);
    if (level > fWarningLevel) {
        fWarningLevel = level;
        p.Card.SetTimeWarning(level);
        p.Card.ShowNotice(AidText(level == 1 ? aidFiveMinutesLeft : aidOneMinuteLeft));
        fNoticeUntil = seconds - TimeWarningSeconds;
    } else if (fNoticeUntil >= 0 && seconds <= fNoticeUntil) {
        p.Card.ShowNotice(QString());
        fNoticeUntil = -1;
    }
}

void TExamCardView::ResetTimeWarning()
{
    fWarningLevel = 0;
    fNoticeUntil = -1;
    p.Card.SetTimeWarning(0);
    p.Card.ShowNotice(QString());
}

// The question and its answer grid.

void TExamCardView::ShowQuestion(TExamNode* node)
{
    // Subject and exam rows are no documents and leave the shown question as it is.
    auto* doc = dynamic_cast<TExamDocument*>(node);
    if (!doc)
        return;
    TCardExamProcess& card = p.Card;
    card.SetQuestionNumber(TranslateFormat(txtQuestionNumber, doc->Name()));
    // A question directly under the exam root keeps the subject label of the question shown before
    // it.
    if (doc->Parent() && doc->Parent() != &p.ExamTree)
        card.SetSubject(TranslateFormat(txtSubjectName, doc->Parent()->Name()));
    card.SetHeaderVisible(
        DrawTextItem(p.HeaderRenderer, doc->Header().TextItem(), card.HeaderPanel()));
    card.SetFooterVisible(
        DrawTextItem(p.FooterRenderer, doc->Footer().TextItem(), card.FooterPanel()));
    // Closing the answer state also hides the beside panel, before the page is drawn again into
    // the page panel.
    card.SetAnswerOpen(false);
    fPageBeside->hide();
    DrawQuestionPages(p.PageRenderer, *doc, card.PagePanel());
    card.SetFlagChecked(IsFlagged(doc));
    card.FocusTree();
    // fAnswerMode is cleared last, after the page renderer has been taken back for the page.
    fAnswerMode = false;
}

void TExamCardView::ButtonAnswerClick()
{
    TExamNode* node = p.Card.FocusedNode();
    if (!node)
        return;
    // ANSWER toggles: pressed while the grid shows, it goes back to the question's page.
    if (fAnswerMode) {
        ShowQuestion(node);
        return;
    }
    if (auto* doc = dynamic_cast<TExamDocument*>(node))
        ShowAnswerPanel(*doc);
}

void TExamCardView::ShowAnswerPanel(TExamDocument& doc)
{
    doc.SetEditMode(true);
    TCardExamProcess& card = p.Card;
    card.SetAnswerOpen(true);
    QWidget* grid = &card.PagePanel();
    if (card.AnswerBeside()) {
        // The page stays in view, drawn by a renderer of its own; a page chosen in the
        // selector stays chosen.
        const int chosen = p.PageRenderer.ChosenPage(doc) ? p.PageRenderer.ChosenPage(doc)
                           : fPageBeside->isHidden()      ? 0
                                                          : fPageBeside->ChosenPage(doc);
        fPageBeside->SetLanguageIndex(InterfaceLanguage());
        if (chosen) {
            fPageBeside->ShowChosenPage(doc, chosen);
            fPageBeside->ViewState().PageJustChosen = false; // no click of it to wait for
        } else {
            fPageBeside->ShowQuestionPages(doc);
        }
        // The beside renderer takes the page panel, and the grid moves to the beside panel
        // instead.
        EmbedRenderer(*fPageBeside, card.PagePanel());
        grid = &card.AnswerBesidePanel();
    } else {
        fPageBeside->hide();
    }
    p.PageRenderer.SetPaintObject(&doc);
    // A document that is not Ready gets the grid in view mode, in which AnswerKey does nothing.
    p.PageRenderer.SetFormPaintType(doc.Ready() ? fptDocumentAnswerEditMode
                                                : fptDocumentAnswerViewMode);
    EmbedRenderer(p.PageRenderer, *grid);
    fAnswerMode = true;
}

void TExamCardView::NextQuestion()
{
    // At the last question NextQuestion gives null and the focus stays where it is.
    if (TExamNode* target = p.Card.NextQuestion())
        p.Card.FocusNode(target);
}

void TExamCardView::PrevQuestion()
{
    if (TExamNode* target = p.Card.PrevQuestion())
        p.Card.FocusNode(target);
}

bool TExamCardView::FormKeyDown(int key)
{
    // Outside the exam process task no key is acted upon and all are reported as not handled.
    if (p.Tasks.TaskKind() != tkExamProcess)
        return false;
    // While the grid shows, answer keys come first: with six or more variants, F chooses variant F
    // instead of toggling the flag.
    if (fAnswerMode && AnswerKey(key))
        return true;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up:
        PrevQuestion();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ButtonAnswerClick();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
        NextQuestion();
        return true;
    case Qt::Key_F:
        ToggleFlag();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // A page longer than its place, by the keyboard.
        TFMXForm& page = fPageBeside->isHidden() ? p.PageRenderer : *fPageBeside;
        return page.ScrollPages(key == Qt::Key_PageDown ? 1 : -1);
    }
    default:
        return false;
    }
}

bool TExamCardView::AnswerKey(int key)
{
    // The answer grid's variants by their letter or digit, in the first row: the keyboard's
    // way to answer a question of one row.
    auto* doc = dynamic_cast<TExamDocument*>(p.Card.FocusedNode());
    if (!doc || p.PageRenderer.FormPaintType() != fptDocumentAnswerEditMode)
        return false;
    const std::optional<TAnswerPanelKind> kind = AnswerPanelKind(*doc);
    // Keys above 0xffff do not fit one QChar; Qt's codes for keys such as the arrows and Enter are
    // above it, so they fall through to the navigation.
    if (!kind || key > 0xffff)
        return false;
    const QString symbols =
        kind->Digits ? QStringLiteral("0123456789.") : QStringLiteral("ABCDEFGHIJK");
    // A letter key's code equals its capital Latin letter, so 'C' gives variant 2; in a digit grid
    // '7' gives 7 and '.' gives 10.
    const qsizetype variant = symbols.indexOf(QChar(char16_t(key)));
    // Letters past the document's variants are ignored: with four variants, E chooses nothing.
    if (variant < 0 || variant >= doc->NumberOfVariants())
        return false;
    // The cell passed is the variant's index plus 2: 'A' presses cell 2, 'C' cell 4.
    PressAnswerCell(*doc, int(variant) + 2);
    p.PageRenderer.update();
    // The key's answer takes the same path as a click on the grid, so the road, the counters and
    // the marks all see it.
    AnswerCallBack();
    return true;
}

void TExamCardView::AnswerCallBack()
{
    // Written before anything else, so that no answer waits on the screen alone.
    p.Road.AnswersChanged();
    // The counters and the marks read the document's answer, so they follow the road's write.
    ShowAnswered();
    p.Card.RefreshMarks();
    p.Card.FocusTree();
}

void TExamCardView::KeyCallBack(int key)
{
    // The focus goes back to the tree first, so the next key passes through the card's event
    // filter.
    p.Card.FocusTree();
    FormKeyDown(key);
}

void TExamCardView::ButtonFinishExamClick()
{
    const QString summary = FinishSummary();
    // Without unanswered or flagged questions a plain confirmation is asked; otherwise the summary
    // precedes the question in bold, and a link chosen focuses its question by the index after
    // "q:".
    const bool finish = summary.isEmpty()
                            ? TMessageService::Confirm(Translate(txtFinishEarly))
                            : TMessageService::Confirm(
                                  summary + QStringLiteral("<p><b>%1</b></p>")
                                                .arg(Translate(txtFinishEarly).toHtmlEscaped()),
                                  [this](const QString& link) {
                                      if (link.startsWith(QLatin1StringView("q:")))
                                          GoToQuestion(link.mid(2).toInt());
                                  });
    // Only a confirmed finish reaches the road; a refusal leaves the exam running.
    if (finish)
        p.Road.RequestFinish();
}

// Flags and the finish summary.

bool TExamCardView::IsFlagged(const TExamNode* node) const
{
    const auto* doc = dynamic_cast<const TExamDocument*>(node);
    // Flags are kept in the road's journal under the document's GUID string; rows that are no
    // documents are never flagged.
    return doc && p.Road.Journal().IsFlagged(doc->GUID().ToString());
}

void TExamCardView::ToggleFlag()
{
    auto* doc = dynamic_cast<TExamDocument*>(p.Card.FocusedNode());
    if (!doc || p.Tasks.TaskKind() != tkExamProcess)
        return;
    const QString key = doc->GUID().ToString();
    p.Road.ToggleFlag(key);
    // The button's checked state is read back from the journal, not inverted here, so it always
    // matches the stored flag.
    p.Card.SetFlagChecked(p.Road.Journal().IsFlagged(key));
    p.Card.RefreshMarks();
}

QString TExamCardView::FinishSummary() const
{
    // At most this many links per list; a longer list ends with an ellipsis.
    constexpr int MaxLinks = 60;
    QStringList unanswered;
    QStringList flagged;
    int unansweredCount = 0;
    int flaggedCount = 0;
    int index = 0;
    // index counts every document in ForEachDocument's order, the same count GoToQuestion walks.
    p.ExamTree.ForEachDocument([&](const TExamDocument& doc) {
        // Numbers start again in every subject: the subject says which question it is.
        const TExamContainer* subject = doc.Parent();
        // A question "3" in the subject "Math" is listed as "Math 3"; one directly under the exam
        // root by its own name.
        const QString name = subject && subject != &p.ExamTree
                                 ? subject->Name() + QLatin1Char(' ') + doc.Name()
                                 : doc.Name();
        const QString link =
            QStringLiteral("<a href=\"q:%1\">%2</a>").arg(index++).arg(name.toHtmlEscaped());
        // Unanswered uses the test of the tree marks: an answer of control characters only counts
        // as empty. Counts go on past MaxLinks, only the links stop: 75 unanswered questions give
        // 60 links and an ellipsis under a title saying 75.
        if (TVeltranoUtils::TrimControls(doc.ExaminerAnswer()).isEmpty() &&
            ++unansweredCount <= MaxLinks)
            unanswered << link;
        if (IsFlagged(&doc) && ++flaggedCount <= MaxLinks)
            flagged << link;
    });
    // An empty summary tells ButtonFinishExamClick to ask the plain confirmation.
    if (unansweredCount == 0 && flaggedCount == 0)
        return QString();
    QString html;
    // links is taken by value, so the ellipsis is added to a copy.
    const auto list = [&html](TAidText title, int count, QStringList links) {
        if (count == 0)
            return;
        if (count > links.size())
            links << QStringLiteral("…");
        // The links are joined unescaped: their names were escaped when each link was built, and
        // only the title is escaped here.
        html += QStringLiteral("<p>%1 %2</p>")
                    .arg(AidText(title, QString::number(count)).toHtmlEscaped(),
                         links.join(QStringLiteral(", ")));
    };
    list(aidUnansweredList, unansweredCount, unanswered);
    list(aidFlaggedList, flaggedCount, flagged);
    html += QStringLiteral("<p><i>%1</i></p>").arg(AidText(aidLinkHint).toHtmlEscaped());
    return html;
}

void TExamCardView::GoToQuestion(int index)
{
    TExamDocument* target = nullptr;
    int i = 0;
    p.ExamTree.ForEachDocument([&](TExamDocument& doc) {
        // Every document is counted; an index out of range leaves target null and the focus
        // unchanged.
        if (i++ == index)
            target = &doc;
    });
    if (target)
        p.Card.FocusNode(target);
}
