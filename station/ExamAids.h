#pragma once

#include <QString>
#include <QtGlobal>

// What helps the examinee through a running exam beyond the exam itself: the warnings as the
// time runs out, the flags of questions to come back to and the summary before the finish.
// The texts are the station's own, in the four interface languages.
enum TAidText
{
    aidFiveMinutesLeft,
    aidOneMinuteLeft,
    aidFlagButton, // the flag button's tip and name
    aidAnswered,   // a question's state, as a screen reader says it
    aidNotAnswered,
    aidFlagged,
    aidUnansweredList, // "%d": the number of unanswered questions
    aidFlaggedList,    // "%d": the number of flagged questions
    aidLinkHint,
    aidAnswerCell, // "%s": the cell's letter or digit
    aidAnswerGrid,
    aidClearBlock, // "%d": the block whose answer the label cell clears
    aidFinishExam,
    aidRetryUpload,
    aidPrevQuestion,
    aidNextQuestion,
    aidQuestionTree,
};

QString AidText(TAidText text);
// The entry with its "%d" or "%s" replaced by value.
QString AidText(TAidText text, const QString& value);

// How close the end is: 0 while more than 5 minutes remain, 1 for the last 5 minutes, 2 for
// the last minute.
int TimeWarningLevel(qint32 remainingSeconds);
// The seconds a warning stays on the screen.
constexpr qint32 TimeWarningSeconds = 20;
