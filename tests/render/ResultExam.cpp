/*
 * Builds scored exam trees for result-sheet tests: one fixed small exam whose names carry quotes,
 * slashes, markup characters and non-Latin letters, with a filled result header, and one of any
 * size for wrapping and paging. Every question is a ready choice question with key "  C  ";
 * whether it counts as correct, wrong or unanswered comes only from the examinee string passed to
 * AddQuestion.
 */
#include "ResultExam.h"

#include "DateTimeText.h"

namespace {

TExamDocument& AddQuestion(TExamContainer& subject, const QString& name, double points,
                           const QString& examinee)
{
    auto& doc = subject.AddNew<TExamDocument>();
    doc.SetName(name);
    TDocumentRecord record;
    record.QuestionType = qtChoice;
    record.AnswerType = atAlphabet;
    record.DescriptionForm = dfHorizontal;
    // C is the third of five variants: "  C  " matches, "A    " is wrong and five blanks are
    // unanswered.
    record.TrueAnswer = QStringLiteral("  C  ");
    record.ExaminerAnswer = examinee;
    // Points are stored as quarters: 7.25 gives 29/4 and 4.75 gives 19/4, which keeps the quarter
    // fractions exact.
    record.Numerator = points * 4;
    record.Denominator = 4;
    record.Ready = true;
    doc.AssignRecord(record);
    return doc;
}

std::unique_ptr<TExamTreeBase> NewTree(const QString& name)
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    tree->SetName(name);
    return tree;
}

} // namespace

std::unique_ptr<TExamTreeBase> MakeResultExam()
{
    auto tree = NewTree(QStringLiteral("Final \"A\" / B & <C>"));
    auto& first = tree->AddNew<TExamContainer>();
    first.SetName(QStringLiteral("Riyaziyyat & <Cəbr>"));
    AddQuestion(first, QStringLiteral("1"), 7.25, QStringLiteral("  C  "));
    AddQuestion(first, QStringLiteral("2/b"), 1, QStringLiteral("A    "));
    AddQuestion(first, QStringLiteral("3 \"x\""), 1, QStringLiteral("     "));
    // A subject with no questions, so the sheet has to handle a subject that adds no columns.
    tree->AddNew<TExamContainer>().SetName(QStringLiteral("Пустой"));
    auto& third = tree->AddNew<TExamContainer>();
    third.SetName(QStringLiteral("Türkçe"));
    AddQuestion(third, QStringLiteral("1"), 4.75, QStringLiteral("  C  "));

    TResultHeader& header = tree->ResultHeader();
    header.Organizer = QStringLiteral("O'Brien \"Org\"");
    header.Examiner = QStringLiteral("Əli Məmmədov");
    header.StartDateTime = DateTimeToValue(QDateTime(QDate(2026, 5, 4), QTime(9, 30, 15)));
    header.FinishDateTime = DateTimeToValue(QDateTime(QDate(2026, 5, 5), QTime(0, 0)));
    return tree;
}

std::unique_ptr<TExamTreeBase> MakeLargeResultExam(int subjects, int questions)
{
    auto tree = NewTree(QStringLiteral("Large exam"));
    const QString answers[3] = {QStringLiteral("  C  "), QStringLiteral("A    "),
                                QStringLiteral("     ")};
    for (int s = 0; s < subjects; ++s) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
        for (int q = 0; q < questions; ++q)
            AddQuestion(subject, QString::number(q + 1), 1, answers[q % 3]);
    }
    // Only the two names are set; the start and finish times stay at their defaults.
    tree->ResultHeader().Organizer = QStringLiteral("Organizer");
    tree->ResultHeader().Examiner = QStringLiteral("Examinee");
    return tree;
}
