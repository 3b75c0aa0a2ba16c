#pragma once

#include "AnswerKeys.h"
#include "CompactAnswers.h"
#include "ExamTree.h"
#include "ZlibCodec.h"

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

// What installing a record noted about it.
struct TInstalledRecord
{
    // The exam-parameters entry: the record's first.
    TCompactAnswer Parameters;
    // Entries read on past a 00 byte that began their GUID, and the reader's warnings.
    int ResumedEntries = 0;
    QStringList Warnings;
};

// Scores answer records against one exam, one after another, as the station scores its own at
// the end of the exam: examiner mode on, every question counting, the record's answers
// installed. The project is read once; every record starts from blank answers, so nothing of
// one examinee stays for the next. Made for many records: a record is inflated into a buffer
// kept for the next one, read in place, and an answer text met before for the same question
// is shared rather than made again.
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
    TInstalledRecord Install(const QByteArray& packedAnswers);
    TExamTreeBase& Tree() { return *fTree; }
    const TExamTreeBase& Tree() const { return *fTree; }

    // What does not change from one record to the next.
    int QuestionCount() const { return int(fDocuments.size()); }
    // The questions in the project's order, with the project's names: what compares examinees
    // question by question goes by these, since the tree shows each examinee's own order.
    const std::vector<TExamDocument*>& ProjectQuestions() const { return fDocuments; }
    const QString& ProjectName(size_t question) const { return fProjectNames[question]; }
    double MaxScore() const { return fMaxScore; }

private:
    // The questions of one GUID (a well-formed exam has one per GUID).
    struct TGroup
    {
        std::vector<TExamDocument*> Documents;
        qsizetype FirstEntry = -1; // of the installed record
        const QString* Answer = nullptr; // of the installed record, one of Known
        // Answers met before, as stored and as text; a few per question cover a choice.
        std::vector<std::pair<QByteArray, QString>> Known;
    };

    int GroupOf(const TGUID& guid) const;
    const QString& AnswerText(TGroup& group, const TAnswerEntryView& entry);
    void ClearAnswers();

    std::unique_ptr<TExamTreeBase> fTree;
    std::vector<TExamDocument*> fDocuments; // in the project's order
    QStringList fProjectNames;
    std::vector<TGroup> fGroups;
    // Open addressing by the GUID's bytes: the group index + 1, 0 for a free slot.
    std::vector<std::pair<TGUID, int>> fSlots;
    double fMaxScore = 0;
    bool fNumbered = false;
    std::unique_ptr<TZInflater> fInflater = std::make_unique<TZInflater>();
    TAnswerEntries fRead;
};
