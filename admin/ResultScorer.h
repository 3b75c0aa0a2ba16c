#pragma once

#include "AnswerKeys.h"
#include "CompactAnswers.h"
#include "ExamTree.h"
#include "ZlibCodec.h"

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
// kept for the next one, read in place, an answer met before for the same question is
// recognised by its stored bytes with its result known, and the totals are counted without
// touching the tree. The tree takes the record's answers and order only when it is asked for.
class TResultScorer
{
public:
    explicit TResultScorer(const QByteArray& packedProject);
    // Raises EPollarisError when the keys do not fit the project.
    explicit TResultScorer(const TScoringProject& project);

    // Installs the record. A record that cannot be read, whose list ends early, or that holds
    // fewer entries than the exam's questions plus the parameters entry raises an error and
    // leaves blank answers installed.
    TInstalledRecord Install(const QByteArray& packedAnswers);
    // The exam with the installed record's answers, its questions arranged and numbered as the
    // examinee's station showed them. Arranged when asked for; a reference kept across Install
    // shows the new answers' totals only once Tree() was called again.
    TExamTreeBase& Tree();
    const TExamTreeBase& Tree() const;

    // The installed record's totals, as the tree counts them.
    double Score() const { return fScore; }
    int CorrectCount() const { return fCorrect; }
    // One question of the installed record, in the project's order.
    struct TOutcome
    {
        QChar Result;          // as TExamDocument::QResult: '+', '-' or ' '
        double Score = 0;      // as TExamDocument::Score
        const QString* Answer; // as stored; empty for a question without an entry
        bool Blank = true;     // the answer holds no mark
        // Where the answer holds a mark (any character but a blank), in order.
        const std::vector<qsizetype>* Marks = nullptr;
    };
    const TOutcome& Outcome(size_t question) const { return fOutcomes[question]; }

    // What does not change from one record to the next.
    int QuestionCount() const { return int(fDocuments.size()); }
    // The questions in the project's order, with the project's names: what compares examinees
    // question by question goes by these, since the tree shows each examinee's own order.
    const std::vector<TExamDocument*>& ProjectQuestions() const { return fDocuments; }
    const QString& ProjectName(size_t question) const { return fProjectNames[question]; }
    double MaxScore() const { return fMaxScore; }

private:
    // An answer met before for a question, as stored and as text, with each of the question's
    // documents' results for it.
    struct TKnown
    {
        QByteArray Stored;
        QString Text;
        std::vector<QChar> Results;
        bool Blank = true;
        std::vector<qsizetype> Marks;
    };
    // The questions of one GUID (a well-formed exam has one per GUID).
    struct TGroup
    {
        std::vector<size_t> Documents; // in the project's order
        qsizetype FirstEntry = -1;     // of the installed record
        size_t Answer = 0;             // of the installed record, into Known
        // Answers met before, the latest first; a few per question cover a choice.
        std::vector<TKnown> Known;
    };
    // How the exam's score adds up: a question's score counts in its container, a container's
    // (clamped at 0) in its own.
    struct TContainer
    {
        int Parent = -1;
    };

    int AddContainer(TExamContainer& container);
    int GroupOf(const TGUID& guid) const;
    size_t KnownAnswer(TGroup& group, const TAnswerEntryView& entry);
    void Blank();
    void CountTotals();
    void SyncTree() const;

    std::unique_ptr<TExamTreeBase> fTree;
    std::vector<TExamDocument*> fDocuments; // in the project's order
    QHash<const TExamDocument*, qsizetype> fProjectIndex;
    QStringList fProjectNames;
    std::vector<TGroup> fGroups;
    // Open addressing by the GUID's bytes: the group index + 1, 0 for a free slot.
    std::vector<std::pair<TGUID, int>> fSlots;
    // The containers, every one after those it holds; the container of each document.
    std::vector<TContainer> fContainers;
    std::vector<int> fContainerOf;
    // No container holds both questions and containers: the totals add up in the examinee's
    // order without arranging the tree.
    bool fPlainLayout = true;
    double fMaxScore = 0;
    std::unique_ptr<TZInflater> fInflater = std::make_unique<TZInflater>();
    TAnswerEntries fRead;
    std::vector<size_t> fAnsweredGroups; // in the order of their first entries
    std::vector<TOutcome> fOutcomes;
    std::vector<double> fSums;
    double fScore = 0;
    int fCorrect = 0;
    mutable bool fTreeSynced = false;
    mutable bool fNumbered = false;
};
