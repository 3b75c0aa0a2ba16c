#include "ResultScorer.h"

TResultScorer::TResultScorer(const QByteArray& packedProject) : fTree(false)
{
    fTree.LoadFromStreamZip(packedProject);
    // A new root resets the mode; the answers read from now on are the examinee's.
    ExaminerMode = true;
    fTree.MakeAnswerable();
    fTree.ForEachDocument([this](const TExamDocument& doc) { fExamGUIDs.insert(doc.GUID()); });
}

void TResultScorer::ClearAnswers()
{
    fTree.ForEachDocument([](TExamDocument& doc) { doc.SetExaminerAnswerStored(QString()); });
}

TAnswerRecord TResultScorer::Install(const QByteArray& packedAnswers)
{
    ClearAnswers();
    TAnswerRecord record = LoadAnswerRecord(packedAnswers, fExamGUIDs);
    CheckAnswerRecordWhole(record);
    CheckEntryCount(fTree, record.Answers);
    ExaminerMode = true;
    fTree.InstallCompactAnswers(record.Answers);
    return record;
}

// The station's record holds the exam-parameters entry and one entry per question. Fewer
// entries mean the record belongs to another exam or ended early; scoring it would be wrong
// without a word.
void CheckEntryCount(const TExamTreeBase& tree, const TExamCompactAnswers& answers)
{
    const int questions = tree.DocumentCount();
    if (answers.Answers.size() < questions + 1)
        throw EAdminInputError(
            QStringLiteral("The answer record holds %1 entries, but the exam has %2 questions "
                           "plus the exam-parameters entry: the record ended early or belongs "
                           "to another exam")
                .arg(answers.Answers.size())
                .arg(questions));
}
