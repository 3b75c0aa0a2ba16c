#pragma once

#include "AdminFiles.h"
#include "ExamTree.h"

#include <QSet>

// Scores answer records against one exam, one after another, as the station scores its own at
// the end of the exam: examiner mode on, every question counting, the record's answers
// installed. The project is read once; every record starts from blank answers, so nothing of
// one examinee stays for the next.
class TResultScorer
{
public:
    explicit TResultScorer(const QByteArray& packedProject);

    // Installs the record. A record that cannot be read, whose list ends early, or that holds
    // fewer entries than the exam's questions plus the parameters entry raises an error and
    // leaves the tree with blank answers.
    TAnswerRecord Install(const QByteArray& packedAnswers);
    TExamTreeBase& Tree() { return fTree; }

private:
    void ClearAnswers();

    TExamTreeBase fTree;
    QSet<TGUID> fExamGUIDs;
};

// Raises EAdminInputError when the record holds fewer entries than the exam's questions plus
// the exam-parameters entry.
void CheckEntryCount(const TExamTreeBase& tree, const TExamCompactAnswers& answers);
