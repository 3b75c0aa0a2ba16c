#include "ResultScorer.h"

TResultScorer::TResultScorer(const QByteArray& packedProject) : fTree(false)
{
    fTree.LoadFromStreamZip(packedProject);
    // A new root resets the mode; the answers read from now on are the examinee's.
    ExaminerMode = true;
    fTree.MakeAnswerable();
    fTree.ForEachDocument([this](TExamDocument& doc) {
        fDocuments.push_back(&doc);
        fExamGUIDs.insert(doc.GUID());
        const auto it = fGroupOf.constFind(doc.GUID());
        if (it != fGroupOf.cend()) {
            fGroups[size_t(*it)].push_back(&doc);
        } else {
            fGroupOf.insert(doc.GUID(), int(fGroups.size()));
            fGroups.push_back({&doc});
        }
    });
    fMaxScore = fTree.MaxScore();
}

void TResultScorer::ClearAnswers()
{
    for (TExamDocument* doc : fDocuments)
        doc->SetExaminerAnswerStored(QString());
}

TAnswerRecord TResultScorer::Install(const QByteArray& packedAnswers)
{
    ClearAnswers();
    TAnswerRecord record = LoadAnswerRecord(packedAnswers, fExamGUIDs);
    CheckAnswerRecordWhole(record);
    CheckEntryCount(QuestionCount(), record.Answers);
    ExaminerMode = true;
    // As InstallCompactAnswers does it: every question takes the first entry of its GUID.
    std::vector<bool> taken(fGroups.size(), false);
    for (const TCompactAnswer& entry : record.Answers.Answers) {
        const auto it = fGroupOf.constFind(entry.GUID);
        if (it == fGroupOf.cend() || taken[size_t(*it)])
            continue;
        taken[size_t(*it)] = true;
        for (TExamDocument* doc : fGroups[size_t(*it)])
            doc->SetExaminerAnswerStored(entry.Answer);
    }
    return record;
}

// The station's record holds the exam-parameters entry and one entry per question. Fewer
// entries mean the record belongs to another exam or ended early; scoring it would be wrong
// without a word.
void CheckEntryCount(int questions, const TExamCompactAnswers& answers)
{
    if (answers.Answers.size() < questions + 1)
        throw EAdminInputError(
            QStringLiteral("The answer record holds %1 entries, but the exam has %2 questions "
                           "plus the exam-parameters entry: the record ended early or belongs "
                           "to another exam")
                .arg(answers.Answers.size())
                .arg(questions));
}
