#pragma once

#include <QString>
#include <QtGlobal>

// Labels of the result sheet and its question viewer, by entry and language (same column
// order as the text table).
enum TResultText : qint32
{
    rtExam = 0,
    rtOrganizer = 1,
    rtNumberOfSubjects = 2,
    rtNumberOfQuestions = 3,
    rtExaminee = 4,
    rtStart = 5,
    rtEnd = 6,
    rtCorrect = 7,
    rtIncorrect = 8,
    rtUnanswered = 9,
    rtScore = 10,
    rtSubject = 11,
    // Format of the question viewer's title: subject name, then question name.
    rtSubjectQuestionTitle = 12,
    // The receipt of the stored answers: when the server stored them, and the receipt's line.
    rtAnswersStored = 13,
    rtReceipt = 14,
};
constexpr qint32 ResultTextCount = 15;

// A language outside 0 to 3 reads as English; an entry outside the table raises EListError.
QString ResultText(qint32 entry, qint32 language);
