#pragma once

#include "ExamTypes.h"

#include <QByteArray>
#include <QList>
#include <QSet>

class QIODevice;

// One question's answer as the station uploads it.
struct TCompactAnswer
{
    TGUID GUID;
    QString Answer;
    friend bool operator==(const TCompactAnswer&, const TCompactAnswer&) = default;
};

// The compact-answer record: (GUID, answer) pairs in a list. The list ends at the first 0 byte
// where a GUID would begin, so an entry whose GUID starts with byte 0 ends the list when read
// plainly; the readers below read on past such an entry where it can be told apart from the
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

// How a record was read: entries read on past a 0 byte that began a GUID, and the bytes left
// behind the end marker that could not be read as entries (0 for a whole record).
struct TCompactAnswersReading
{
    int ResumedEntries = 0;
    qint64 BytesAfterEnd = 0;
};

// Reads the inflated record plain into answers. A 0 byte where a GUID would begin is read as
// the start of an entry when the 16 bytes there are one of knownGUIDs (the exam's questions
// whose GUID begins with 00), and as the end of the list otherwise.
TCompactAnswersReading ReadCompactAnswersKnowing(const QByteArray& plain,
                                                 const QSet<TGUID>& knownGUIDs,
                                                 TExamCompactAnswers& answers);

// Reads without knowing the exam: a list cut short is read on only when everything behind the
// cut parses exactly as entries up to a last byte that is the end marker; otherwise the list
// ends at the first 0 byte and the rest is counted in BytesAfterEnd.
TCompactAnswersReading ReadCompactAnswersGuessing(const QByteArray& plain,
                                                  TExamCompactAnswers& answers);
