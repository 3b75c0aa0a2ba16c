#pragma once

#include <QString>
#include <QtGlobal>

// The fixed texts L0 to L24 of the HTML result report.
enum TReportText : qint32
{
    rpLanguageCode = 0,
    rpTitle = 1,
    rpGeneralHeading = 2,
    rpNameLabel = 3,
    rpOrganizerLabel = 4,
    rpExaminerLabel = 5,
    rpStartLabel = 6,
    rpEndLabel = 7,
    rpSubjectsLabel = 8,
    rpQuestionsLabel = 9,
    rpCorrectLabel = 10,
    rpIncorrectLabel = 11,
    rpNoAnswerLabel = 12,
    rpTotalScoreLabel = 13,
    rpSubjectQuestionsLabel = 14,
    rpSubjectCorrectLabel = 15,
    rpSubjectIncorrectLabel = 16,
    rpSubjectUnansweredLabel = 17,
    rpSubjectScoreLabel = 18,
    rpQuestionColumn = 19,
    rpCorrectAnswerColumn = 20,
    rpExamineeAnswerColumn = 21,
    rpResultColumn = 22,
    rpSubjectWord = 23,
    rpReportLabel = 24,
};
constexpr qint32 ReportTextCount = 25;

// Text L<entry> in the given interface language; a language outside 0 to 3 uses the Russian
// column. An entry outside the table raises EListError.
QString ReportText(qint32 entry, qint32 language);
