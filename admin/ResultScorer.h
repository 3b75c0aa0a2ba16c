#pragma once

#include "AnswerKeys.h"
#include "CompactAnswers.h"
#include "ExamTree.h"

#include <QHash>
#include <optional>
#include <vector>

// A packed project and the answer keys it is scored with. A published project carries blank
// keys and the organizer's are stored apart; without Keys the project's own keys count (an
// organizer's own project file, or an exam published before the keys were kept apart).
struct TScoringProject
{
    QByteArray Packed;
    std::optional<TAnswerKeys> Keys;
};

// Scores answer records against one exam, one after another, as the station scores its own at
// the end of the exam: examiner mode on, every question counting, the record's answers
// installed. The project is read once; every record starts from blank answers, so nothing of
// one examinee stays for the next.
class TResultScorer
{
public:
    explicit TResultScorer(const QByteArray& packedProject);
    // Raises EPollarisError when the keys do not fit the project.
    explicit TResultScorer(const TScoringProject& project);

    // Installs the record, with the questions arranged and numbered as the examinee's station
    // showed them. A record that cannot be read, whose list ends early, or that holds
    // fewer entries than the exam's questions plus the parameters entry raises an error and
    // leaves the tree with blank answers.
    TAnswerRecord Install(const QByteArray& packedAnswers);
    TExamTreeBase& Tree() { return fTree; }
    const TExamTreeBase& Tree() const { return fTree; }

    // What does not change from one record to the next.
    int QuestionCount() const { return int(fDocuments.size()); }
    // The questions in the project's order, with the project's names: what compares examinees
    // question by question goes by these, since the tree shows each examinee's own order.
    const std::vector<TExamDocument*>& ProjectQuestions() const { return fDocuments; }
    const QString& ProjectName(size_t question) const { return fProjectNames[question]; }
    double MaxScore() const { return fMaxScore; }

private:
    void ClearAnswers();

    TExamTreeBase fTree;
    // The questions in tree order, and the questions of each GUID (a well-formed exam has one
    // per GUID), built once for all records.
    std::vector<TExamDocument*> fDocuments;
    QStringList fProjectNames;
    std::vector<std::vector<TExamDocument*>> fGroups;
    QHash<TGUID, int> fGroupOf;
    double fMaxScore = 0;
};
