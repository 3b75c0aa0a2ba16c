#pragma once

#include "ExamTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <vector>

class QIODevice;
class TExamContainer;

// One question's answer as the station uploads it.
struct TCompactAnswer
{
    TGUID GUID;
    QString Answer;
    friend bool operator==(const TCompactAnswer&, const TCompactAnswer&) = default;
};

// The compact-answer record: (GUID, answer) pairs in a list. The list ends at the first 0 byte
// where a GUID would begin, so an entry whose GUID starts with byte 0 ends the list when read
// plainly; ReadAnswerRecord reads on past such an entry where it can be told apart from the
// end (docs/formats.md, "Compact answers").
class TExamCompactAnswers
{
public:
    QList<TCompactAnswer> Answers;

    void WriteToStream(QIODevice& stream) const;
    void ReadFromStream(QIODevice& stream);
    QByteArray SaveToStreamZip() const;
    void LoadFromStreamZip(QIODevice& input);
    void LoadFromStreamZip(const QByteArray& packed);
};

// A stored answer record as it was read.
struct TAnswerRecord
{
    TExamCompactAnswers Answers;
    // Entries read on past a 00 byte that began their GUID.
    int ResumedEntries = 0;
    // What the reader noticed in a record it still read whole, for the log or standard error.
    QStringList Warnings;
};

// A stored answer record inflates to at most this many bytes; a larger one (or a zlib bomb)
// is refused before it takes the memory.
constexpr qsizetype AnswerRecordLimit = 64 * 1024 * 1024;

// One entry of an inflated answer record, pointing into the inflated bytes.
struct TAnswerEntryView
{
    const char* GUID = nullptr; // the 16 stored bytes
    QByteArrayView Stored;      // the answer as stored: its tag, length and text

    TGUID Guid() const { return TGUID::FromBytes(GUID); }
    // The answer's text, as the value stream reads it.
    QString Answer() const;
};

// The entries of an inflated answer record, read as ReadAnswerRecord reads them; entries
// points into plain. questions, when not negative, is the exam's question count for the
// check of the number of entries.
struct TAnswerEntries
{
    std::vector<TAnswerEntryView> Entries;
    int ResumedEntries = 0;
};
void ReadAnswerEntries(QByteArrayView plain, qsizetype questions, TAnswerEntries& read);

class TZInflater;
// Inflates a stored answer record, with ReadAnswerRecord's limit and errors.
QByteArrayView InflateAnswerRecord(const QByteArray& packed, TZInflater& inflater);
// What ReadAnswerRecord notes about a record it read on past a 00 byte.
QString ResumedEntriesWarning(int resumedEntries);

// The one reader of stored answer records (docs/formats.md, "Compact answers"). A 00 byte
// where a GUID would begin ends the list, unless everything behind it parses exactly as
// entries up to a last byte that is the end marker: then it began a GUID, and the reading
// goes on with a warning. Raises EReadError for a record larger than AnswerRecordLimit, for
// bytes left behind the end marker (the record ended early) and, given the exam, for fewer
// entries than its questions plus the exam-parameters entry; EZDecompressionError when the
// record cannot be inflated.
TAnswerRecord ReadAnswerRecord(const QByteArray& packed, const TExamContainer* exam = nullptr);
