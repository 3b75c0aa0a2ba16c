#pragma once

#include "ExamTypes.h"

#include <QByteArray>
#include <QList>

class QIODevice;

// One question's answer as the station uploads it.
struct TCompactAnswer
{
    TGUID GUID;
    QString Answer;
    friend bool operator==(const TCompactAnswer&, const TCompactAnswer&) = default;
};

// The compact-answer record: (GUID, answer) pairs in a list. The list ends at the first 0 byte
// where a GUID would begin, so an entry whose GUID starts with byte 0 ends the list when read.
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
