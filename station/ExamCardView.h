#pragma once

#include <QString>
#include <QtGlobal>

class TCardExamProcess;
class TExamContainer;
class TExamTreeBase;

// The exam card's title bar and counters as the exam and the road stand: who takes which exam,
// how many questions are answered, and the remaining time with its warnings (raised once per
// level, the notice taken down after a while).
class TExamCardView
{
public:
    explicit TExamCardView(TCardExamProcess& card) : fCard(card) {}

    // The card for the exam in the tree, open for answers.
    void Fill(TExamTreeBase& exam, const QString& initials);
    // The answered and unanswered counters.
    void ShowAnswered(const TExamContainer& exam);
    void ShowRemaining(qint32 seconds);
    // No warning raised yet: the next run warns again.
    void ResetTimeWarning();

private:
    TCardExamProcess& fCard;
    qint32 fQuestionsCount = 0;
    int fWarningLevel = 0;
    // The remaining time at which the shown notice is taken down.
    qint32 fNoticeUntil = -1;
};
