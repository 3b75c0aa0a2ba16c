/*
 * Keeps the current interface language and returns the program's numbered texts, text N being
 * entry N of the table, in that or a given language. Language indexes run over LanguageCodes,
 * whose length TLanguageCount reports, so adding a line to the language list widens every range
 * check here. SetInterfaceLanguage stores the language that Translate then uses; TranslateText and
 * LanguageName raise on an index outside the lists.
 */
#include "TranslateTable.h"

#include "TextTable.h"
#include "Texts.h"

namespace {

// The comment "text N" gives each entry its own translation even where sources repeat, as entries
// 2 and 13 do; entries keep their %s and %d marks and the CR LF breaks of entry 39 for the caller.
constexpr std::array<TSourceText, TranslateEntryCount> TranslateTable{{
    QT_TRANSLATE_NOOP3("TranslateTable", "Enter the login name of the exam organizer", "text 0"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Active exam password", "text 1"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Could not connect to network!", "text 2"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Unable to connect to the server!", "text 3"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Exam not found!", "text 4"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Organizer", "text 5"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Exam", "text 6"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Password", "text 7"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Start time", "text 8"),
    QT_TRANSLATE_NOOP3("TranslateTable", "End time", "text 9"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Choose the exam you want to give", "text 10"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "Send an entrance exam proposal to the organizer",
                       "text 11"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "Enter your initials (For example your surname, name, and father's name)",
                       "text 12"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Could not connect to network!", "text 13"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Sending an entry proposal as a group student", "text 14"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "Submission of an entrance exam proposal to the organizer",
                       "text 15"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Enter the job number assigned to you", "text 16"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "There is someone with these initials enrolled in the current exam!",
                       "text 17"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "The exam organizer you have chosen has not identified the work number you entered "
                       "for any student!",
                       "text 18"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "Wait for the exam organizer to confirm your entry to the exam...",
                       "text 19"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "The exam organizer rejected your application!",
                       "text 20"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "The exam organizer expelled you from the exam!",
                       "text 21"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Uploading exam project", "text 22"),
    QT_TRANSLATE_NOOP3("TranslateTable", "\"%s\" exam is being uploaded", "text 23"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Get ready! The exam will start shortly...", "text 24"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Duration (min.)", "text 25"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Exam taker: %s", "text 26"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Remaining time: %s", "text 27"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Exam: %s", "text 28"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Subject: %s", "text 29"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Number of questions: %d", "text 30"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Question N: %s", "text 31"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Answered: %d", "text 32"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Unanswered: %d", "text 33"),
    QT_TRANSLATE_NOOP3("TranslateTable", "ANSWER", "text 34"),
    QT_TRANSLATE_NOOP3("TranslateTable", "The exam has not started yet!", "text 35"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "The exam you chose has already ended for you!",
                       "text 36"),
    QT_TRANSLATE_NOOP3("TranslateTable", "The exam is over!", "text 37"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "There's still time until the exam is over! Do you want to finish the exam early?",
                       "text 38"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "You cannot finish the exam without entering the exam parameters!\r\nOtherwise, "
                       "your results will be canceled!\r\nDo you want to re-enter the parameters?",
                       "text 39"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Enter your exam parameters", "text 40"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "The exam is over! You can find out your results from the exam organizer.",
                       "text 41"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Ok", "text 42"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Cancel", "text 43"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Entry to the exam with a ticket", "text 44"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Enter your phone number", "text 45"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Enter the ticket number", "text 46"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Your access code as a group student is incorrect!", "text 47"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Wrong ticket number!", "text 48"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "You can learn your results from the organizer because the internet network was cut "
                       "off!",
                       "text 49"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "Select the width of the images to be exported",
                       "text 50"),
    QT_TRANSLATE_NOOP3("TranslateTable", "Select the quality for JPG format", "text 51"),
    QT_TRANSLATE_NOOP3("TranslateTable",
                       "A new version of the program is available! Want to update?",
                       "text 52"),
}};

// Shared by Translate and InterfaceLanguage; it stays English until SetInterfaceLanguage is
// called.
qint32 gInterfaceLanguage = LanguageEnglish;

// The same range as TableText's own language check: 0 up to the length of the language list.
bool IsLanguage(qint32 language)
{
    return language >= 0 && language < LanguageCount;
}

} // namespace

// Counted from the language list on each use, so it cannot disagree with LanguageCodes.
TLanguageCount::operator qint32() const
{
    return qint32(LanguageCodes().size());
}

// Each translation file gives its language's own name as the translation of "English" in the
// Languages context; index 0 yields "English" itself, and so does a language whose file failed to
// load.
QString LanguageName(qint32 language)
{
    if (!IsLanguage(language))
        RaiseListIndexError(language);
    return TextIn(language, "Languages", QT_TRANSLATE_NOOP("Languages", "English"));
}

// Always a valid index, since the setter replaces any other index with English.
qint32 InterfaceLanguage()
{
    return gInterfaceLanguage;
}

void SetInterfaceLanguage(qint32 language)
{
    // An index outside the list reads as English: SetInterfaceLanguage(-1), or (9) with four
    // languages listed, stores 0.
    gInterfaceLanguage = IsLanguage(language) ? language : LanguageEnglish;
}

QString Translate(qint32 entry)
{
    // Follows the language last set; raises for an entry outside 0 to TranslateEntryCount - 1.
    return TranslateText(entry, gInterfaceLanguage);
}

QString TranslateText(qint32 entry, qint32 language)
{
    if (entry < 0 || entry >= TranslateEntryCount)
        RaiseListIndexError(entry);
    // Unlike ReportText and ResultText, an unknown language raises here instead of reading as a
    // fallback.
    if (!IsLanguage(language))
        RaiseListIndexError(language);
    // The language is valid by now, so TableText returns the entry translated into it, or its
    // English source where the translation lacks it.
    return TableText("TranslateTable", TranslateTable, entry, language, LanguageEnglish);
}
