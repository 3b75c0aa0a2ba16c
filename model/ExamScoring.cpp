// Answering, counting, scoring and shuffling of the exam tree.
#include "CompactAnswers.h"
#include "ExamNodes.h"
#include "ExamRandom.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Questions

QString TExamDocument::AllowedMarks() const
{
    // Without a question type, no marks are restricted, so IsValidAnswer then accepts any text.
    if (fQuestionType == qtNone)
        return {};
    switch (fAnswerType) {
    case atAlphabet:
        return AlphabetMarks;
    case atDigit:
        return DigitMarks;
    default:
        return {};
    }
}

const QString& TExamDocument::ExamineeAnswer()
{
    // Unanswered questions get a default of blanks as long as the key, so the size check in
    // IsNewAnswer lets the first real answer through.
    if (fExaminerAnswer.isEmpty())
        fExaminerAnswer = QString(fTrueAnswer.size(), u' ');
    return fExaminerAnswer;
}

bool TExamDocument::IsValidAnswer(const QString& answer) const
{
    const QString allowed = AllowedMarks();
    if (allowed.isEmpty())
        return true;
    // Only the first fNumberOfVariants times fNumberOfBloks characters are tested against the
    // allowed marks; characters past that are not looked at.
    const qsizetype checked =
        qMin<qsizetype>(answer.size(), qsizetype(fNumberOfVariants) * fNumberOfBloks);
    qsizetype blanks = 0;
    for (qsizetype i = 0; i < checked; ++i) {
        const QChar c = answer.at(i);
        if (!allowed.contains(c))
            return false;
        blanks += c == u' ';
    }
    // A choice question needs at least variants minus one blanks among the checked positions. For
    // example, with 4 variants three must be spaces, so at most one position holds a mark.
    return fQuestionType != qtChoice || blanks >= qsizetype(fNumberOfVariants) - 1;
}

bool TExamDocument::IsNewAnswer(const QString& answer, const QString& old) const
{
    // The length must stay the same, so an answer cannot change the question's layout; unchanged
    // or invalid text is ignored.
    return answer != old && answer.size() == old.size() && IsValidAnswer(answer);
}

void TExamDocument::SetExamineeAnswer(const QString& answer)
{
    // Comparing against ExamineeAnswer() rather than the field makes sure the blank default exists
    // before the size comparison.
    if (IsNewAnswer(answer, ExamineeAnswer()))
        fExaminerAnswer = answer;
}

void TExamDocument::SetKey(const QString& key)
{
    if (!IsNewAnswer(key, fTrueAnswer))
        return;
    fTrueAnswer = key;
    // A new key resets the examinee's answer to blanks of the new key's length.
    fExaminerAnswer = QString(key.size(), u' ');
}

namespace {

// TrimText(text).isEmpty() without making the trimmed copy: scoring many records asks it for
// every question.
bool IsBlankText(const QString& text)
{
    // Every character at or below U+0020 counts as blank, and an empty text is blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

// a == b for the short texts of answers, without a call.
bool SameText(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

} // namespace

QChar TExamDocument::QResultOf(const QString& answer) const
{
    // A question not marked ready, or left blank, is unanswered (' ') whatever its key.
    if (!fReady || IsBlankText(answer))
        return u' ';
    // The answer must match the key character by character; any difference, a blank position
    // included, makes it '-'.
    return SameText(fTrueAnswer, answer) ? u'+' : u'-';
}

double TExamDocument::ScoreOf(QChar result) const
{
    switch (result.unicode()) {
    case u'+':
        // Full credit is the fraction itself; for example, 3 over 2 gives 1.5.
        return fNumerator / fDenominator;
    case u'-':
        // With the penalty on, a wrong answer subtracts the credit divided again by the
        // coefficient; for example, 3, 2 and coefficient 3 give -0.5.
        return fWrongRightLead ? -fNumerator / (fDenominator * fWrongRightLeadCoef) : 0.0;
    default:
        return 0.0;
    }
}

QString TExamDocument::CompactAnswer(const QString& answer) const
{
    QString compact;
    // Matching answers are grouped into blocks of fNumberOfVariants characters, each block led by
    // its 1-based number; with 3 variants, "AB C  " becomes "1-AB, 2-C".
    if (fQuestionType == qtMatching && fNumberOfVariants > 0) {
        for (qsizetype i = 0; i < answer.size(); ++i) {
            if (i % fNumberOfVariants == 0) {
                if (i > 0)
                    compact += QStringLiteral(", ");
                compact += QString::asprintf("%d-", int(i / fNumberOfVariants) + 1);
            }
            if (answer.at(i) != u' ')
                compact += answer.at(i);
        }
        return compact;
    }
    // Other question types simply drop every space.
    compact = answer;
    compact.remove(u' ');
    return compact;
}

QString TExamDocument::CompactTrueAnswer() const
{
    return CompactAnswer(fTrueAnswer);
}

QString TExamDocument::CompactExaminerAnswer() const
{
    return CompactAnswer(fExaminerAnswer);
}

// ---------------------------------------------------------------------------------------------
// Containers

int TExamContainer::PredmetCount() const
{
    int count = 0;
    for (const auto& node : fNodes) {
        // Each nested container counts, plus the containers inside it; documents are not counted.
        if (const auto* container = dynamic_cast<const TExamContainer*>(node.get()))
            count += 1 + container->PredmetCount();
    }
    return count;
}

int TExamContainer::DocumentCount() const
{
    int count = 0;
    ForEachDocument([&](const TExamDocument&) { ++count; });
    return count;
}

double TExamContainer::MaxScore() const
{
    double sum = 0;
    // Only full credit is summed; penalties and readiness play no part.
    ForEachDocument([&](const TExamDocument& doc) { sum += doc.Numerator() / doc.Denominator(); });
    return sum;
}

int TExamContainer::AnsweredCount() const
{
    int count = 0;
    ForEachDocument(
        [&](TExamDocument& doc) { count += !TrimText(doc.ExamineeAnswer()).isEmpty(); });
    return count;
}

QString TExamContainer::QResultStr() const
{
    QString marks;
    ForEachDocument([&](const TExamDocument& doc) { marks += doc.QResult(); });
    return marks;
}

namespace {

int CountResults(const TExamContainer& container, QChar result)
{
    int count = 0;
    container.ForEachDocument([&](const TExamDocument& doc) { count += doc.QResult() == result; });
    return count;
}

} // namespace

int TExamContainer::CorrectCount() const
{
    return CountResults(*this, u'+');
}

int TExamContainer::InCorrectCount() const
{
    return CountResults(*this, u'-');
}

int TExamContainer::UnansweredCount() const
{
    return CountResults(*this, u' ');
}

double TExamContainer::Score() const
{
    double sum = 0.0;
    for (const auto& node : fNodes) {
        if (const TExamDocument* doc = node->AsDocument())
            sum += doc->Score();
        else if (const TExamContainer* container = node->AsContainer())
            sum += container->Score();
    }
    // Each container floors its own sum at 0, so a nested subject with a negative total adds 0 and
    // cannot lower the others.
    return sum < 0 ? 0.0 : sum;
}

void TExamContainer::MakeMixer()
{
    // Containers without fDoMix keep their order.
    if (!fDoMix)
        return;
    // The slots that the moved nodes came from; containers and fixed documents stay where they
    // are.
    std::vector<std::unique_ptr<TExamNode>*> positions;
    std::vector<std::unique_ptr<TExamNode>> movable;
    for (auto& node : fNodes) {
        const auto* doc = dynamic_cast<const TExamDocument*>(node.get());
        if (doc && doc->Moveable()) {
            positions.push_back(&node);
            // The slot stays null until the last loop refills it.
            movable.push_back(std::move(node));
        }
    }
    TExamRandom::Reseed();
    // Fisher–Yates from the last node down: with 3 nodes, i=2 swaps with a draw in 0..2, then i=1
    // with one in 0..1.
    for (size_t i = movable.size(); i-- > 1;)
        std::swap(movable[i], movable[TExamRandom::Draw(quint32(i + 1))]);
    // The shuffled nodes go back into the same slots; nodes at slots 0, 2 and 3 are permuted among
    // those slots only.
    for (size_t i = 0; i < positions.size(); ++i)
        *positions[i] = std::move(movable[i]);
}

void TExamContainer::MakeCompactAnswers(TExamCompactAnswers& compactAnswers) const
{
    ForEachDocument([&](TExamDocument& doc) {
        // Records follow ForEachDocument order, which ArrangeAsAnswered later uses as each
        // document's rank.
        compactAnswers.Answers.append({doc.GUID(), doc.ExamineeAnswer()});
    });
}

void TExamContainer::ArrangeAsAnswered(const TExamCompactAnswers& compactAnswers)
{
    // Each GUID keeps the index of its first record; later duplicates are ignored.
    QHash<TGUID, qsizetype> firstIndex;
    firstIndex.reserve(compactAnswers.Answers.size());
    for (qsizetype i = 0; i < compactAnswers.Answers.size(); ++i) {
        if (!firstIndex.contains(compactAnswers.Answers[i].GUID))
            firstIndex.insert(compactAnswers.Answers[i].GUID, i);
    }
    // A document's rank is the position of its record, or -1 if no record has its GUID.
    ArrangeByRank([&](const TExamDocument& doc) { return firstIndex.value(doc.GUID(), -1); });
}

void TExamContainer::InstallCompactAnswers(const TExamCompactAnswers& compactAnswers)
{
    // The first record of a GUID wins, as a linear search from the front would find it.
    QHash<TGUID, qsizetype> firstIndex;
    firstIndex.reserve(compactAnswers.Answers.size());
    for (qsizetype i = 0; i < compactAnswers.Answers.size(); ++i) {
        if (!firstIndex.contains(compactAnswers.Answers[i].GUID))
            firstIndex.insert(compactAnswers.Answers[i].GUID, i);
    }
    ForEachDocument([&](TExamDocument& doc) {
        const auto it = firstIndex.constFind(doc.GUID());
        if (it != firstIndex.cend())
            doc.SetExaminerAnswerStored(compactAnswers.Answers[*it].Answer);
    });
}
