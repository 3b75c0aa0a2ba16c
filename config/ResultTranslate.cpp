/*
 * Holds the English sources of the result sheet's labels and returns them by entry in an interface
 * language through TableText.
 */
#include "ResultTranslate.h"

#include "TextTable.h"

namespace {

// The order follows TResultText; entry 12 keeps its %s marks for the caller to fill.
constexpr std::array<TSourceText, ResultTextCount> ResultTranslate{{
    QT_TRANSLATE_NOOP3("ResultTranslate", "Exam", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Organizer", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Number of subjects", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Number of questions", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Examinee", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Start", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "End", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Correct", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Incorrect", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Unanswered", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Score", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Subject", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Subject \"%s\", Question %s", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Answers stored by the server", ""),
    QT_TRANSLATE_NOOP3("ResultTranslate", "Receipt", ""),
}};

} // namespace

QString ResultText(qint32 entry, qint32 language)
{
    // English, not Russian as for the report texts, is the fallback for a language outside the
    // list.
    return TableText("ResultTranslate", ResultTranslate, entry, language, LanguageEnglish);
}
