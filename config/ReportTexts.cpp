/*
 * Holds the English sources of the result report's texts and looks them up by entry and language
 * through TableText, with Russian as the column for an unknown language.
 */
#include "ReportTexts.h"

#include "TextTable.h"

namespace {

// Entry i must be text L<i> of TReportText; the context literal in each macro has to match the one
// ReportText passes, or the translations are not found.
constexpr std::array<TSourceText, ReportTextCount> ReportTexts{{
    // The language code of the report's page.
    QT_TRANSLATE_NOOP3("ReportTexts", "en", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Exam Results", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "General Information", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Name:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Organizer:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Examiner:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Start Time:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "End Time:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Total Subjects:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Total Questions:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Correct Answers:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Incorrect Answers:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "No Answer:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Total Score:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Questions:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Correct:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Incorrect:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Unanswered:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Score:", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Question", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Correct Answer", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Examinee Answer", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Result", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Subject", ""),
    QT_TRANSLATE_NOOP3("ReportTexts", "Report generated:", ""),
}};

} // namespace

// A language outside the list, such as 7 with four languages listed, reads as LanguageRussian; an
// entry outside 0 to 24 raises.
QString ReportText(qint32 entry, qint32 language)
{
    return TableText("ReportTexts", ReportTexts, entry, language, LanguageRussian);
}
