#include "ExamCardView.h"
#include "ExamAids.h"
#include "ExamCards.h"
#include "ExamTree.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

void TExamCardView::Fill(TExamTreeBase& exam, const QString& initials)
{
    fCard.SetFinished(false, false);
    fCard.SetReceipt(QString());
    fCard.SetExamTaker(TranslateFormat(txtExamTaker, initials));
    fCard.SetSignalsNotice(Translate(otSignalsRecorded));
    fCard.SetExam(TranslateFormat(txtExamName, exam.Name()));
    fCard.SetSubject(
        TranslateFormat(txtSubjectName, exam.NodeCount() > 0 ? exam.Node(0).Name() : QString()));
    fQuestionsCount = exam.DocumentCount();
    fCard.SetQuestionsCount(TranslateFormat(txtQuestionsCount, fQuestionsCount));
    ShowAnswered(exam);
    fCard.FillTree(exam);
}

void TExamCardView::ShowAnswered(const TExamContainer& exam)
{
    const int answered = exam.AnsweredCount();
    fCard.SetAnsweredCounts(TranslateFormat(txtAnsweredCount, answered),
                            TranslateFormat(txtUnansweredCount, fQuestionsCount - answered));
}

void TExamCardView::ShowRemaining(qint32 seconds)
{
    fCard.SetRemainingTime(
        TranslateFormat(txtRemainingTime, TVeltranoUtils::SecondsToClock(seconds)));
    const int level = TimeWarningLevel(seconds);
    if (level > fWarningLevel) {
        fWarningLevel = level;
        fCard.SetTimeWarning(level);
        fCard.ShowNotice(AidText(level == 1 ? aidFiveMinutesLeft : aidOneMinuteLeft));
        fNoticeUntil = seconds - TimeWarningSeconds;
    } else if (fNoticeUntil >= 0 && seconds <= fNoticeUntil) {
        fCard.ShowNotice(QString());
        fNoticeUntil = -1;
    }
}

void TExamCardView::ResetTimeWarning()
{
    fWarningLevel = 0;
    fNoticeUntil = -1;
    fCard.SetTimeWarning(0);
    fCard.ShowNotice(QString());
}
