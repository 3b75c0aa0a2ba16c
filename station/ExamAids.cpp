/*
 * Keeps the examinee-aid texts in one table indexed by TAidText, gives each entry in the current
 * interface language with its placeholder filled on request, and maps the remaining seconds to a
 * warning level. AidText reads the table by the enum's value, so the table and the enum must keep
 * the same order.
 */
#include "ExamAids.h"
#include "StationTexts.h"
#include "Texts.h"
#include "TranslateTable.h"

namespace {

// The entries follow the order of TAidText one for one: adding, removing or moving an entry here
// without the same change in the enum shifts every later text.
constexpr TSourceText Texts[] = {
    QT_TRANSLATE_NOOP3("ExamAids", "5 minutes left. Check your answers.", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "1 minute left!", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Flag for review (F)", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "answered", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "not answered", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "flagged", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Unanswered questions (%d):", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Flagged for review (%d):", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Choose a number to go back to that question.", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Answer %s", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Answer grid", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Clear the answer of row %d", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Finish the exam", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Send the answers again", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Previous question", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Next question", ""),
    QT_TRANSLATE_NOOP3("ExamAids", "Questions", ""),
};

} // namespace

QString AidText(TAidText text)
{
    // The language is read at each call, so a change of InterfaceLanguage() shows in the next text
    // asked for.
    return TextIn(InterfaceLanguage(), "ExamAids", Texts[text].Source, Texts[text].Comment);
}

QString AidText(TAidText text, const QString& value)
{
    // The entry is translated first and then filled, so the placeholder survives translation:
    // aidAnswerCell with "B" gives "Answer B".
    return FillFormat(AidText(text), value);
}

int TimeWarningLevel(qint32 remainingSeconds)
{
    // Both bounds are inclusive: 60 seconds gives 2, 61 to 300 give 1, 301 gives 0; zero and
    // negative values give 2.
    if (remainingSeconds <= 60)
        return 2;
    if (remainingSeconds <= 5 * 60)
        return 1;
    return 0;
}
