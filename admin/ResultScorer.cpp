#include "ResultScorer.h"

TResultScorer::TResultScorer(const QByteArray& packedProject)
    : TResultScorer(TScoringProject{packedProject, std::nullopt})
{
}

TResultScorer::TResultScorer(const TScoringProject& project) : fTree(false)
{
    fTree.LoadFromStreamZip(project.Packed);
    if (project.Keys)
        project.Keys->MergeInto(fTree);
    // A new root resets the mode; the answers read from now on are the examinee's.
    ExaminerMode = true;
    fTree.MakeAnswerable();
    fTree.ForEachDocument([this](TExamDocument& doc) {
        fDocuments.push_back(&doc);
        fProjectNames << doc.Name();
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
    TAnswerRecord record = ReadAnswerRecord(packedAnswers, &fTree);
    // The questions in the order and with the numbers the examinee saw.
    fTree.ArrangeAsAnswered(record.Answers);
    fTree.MakeNumbering(fTree.SubjectInternalNumbering());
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
