#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class TCardExamProcess;
class TExamDocument;
class TExamNode;
class TExamTreeBase;
class TFMXForm;
class TStationSession;
class TTaskManager;

// The exam card (card 5) as the exam and the road stand: who takes which exam, the counters,
// the remaining time with its warnings (raised once per level, the notice taken down after a
// while), and the focused question with its header, page and footer and, on ANSWER or Enter,
// its answer grid (beside the page on a wide card, in its place on a narrow one). What the
// examinee does goes to the road: a changed answer, a flag, the finish.
class TExamCardView : public QObject
{
    Q_OBJECT

public:
    struct TParts
    {
        TExamTreeBase& ExamTree;
        TTaskManager& Tasks;
        TStationSession& Road;
        TFMXForm& PageRenderer;
        TFMXForm& HeaderRenderer;
        TFMXForm& FooterRenderer;
        TCardExamProcess& Card;
    };
    explicit TExamCardView(TParts parts);

    // The card for the exam in the tree, open for answers.
    void Fill(const QString& initials);
    // The answered and unanswered counters.
    void ShowAnswered();
    void ShowRemaining(qint32 seconds);
    // No warning raised yet: the next run warns again.
    void ResetTimeWarning();

    // The focused question, its page shown (node: any row of the tree).
    void ShowQuestion(TExamNode* node);
    void NextQuestion();
    void PrevQuestion();
    // Focuses the question of the given index in tree order.
    void GoToQuestion(int index);
    // The answer grid is open.
    bool AnswerMode() const { return fAnswerMode; }
    bool IsFlagged(const TExamNode* node) const;
    // The list of unanswered and flagged questions shown with the finish confirmation, each a
    // link to the question ("q:" and its index in tree order); empty when there is none.
    QString FinishSummary() const;

private:
    void ButtonAnswerClick();
    void ShowAnswerPanel(TExamDocument& doc);
    // A key of the exam; true when it was acted upon.
    bool FormKeyDown(int key);
    // A variant's letter or digit while the answer grid shows; true when it chose.
    bool AnswerKey(int key);
    void AnswerCallBack();
    void KeyCallBack(int key);
    void ButtonFinishExamClick();
    // The focused question's flag toggles.
    void ToggleFlag();

    TParts p;
    qint32 fQuestionsCount = 0;
    int fWarningLevel = 0;
    // The remaining time at which the shown notice is taken down.
    qint32 fNoticeUntil = -1;
    // The question's page while the answer grid shows beside it; owned by the page's panel.
    QPointer<TFMXForm> fPageBeside;
    bool fAnswerMode = false;
};
