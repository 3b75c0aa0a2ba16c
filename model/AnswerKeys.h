#pragma once

#include "ExamTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

class TExamContainer;

// One question's answer key.
struct TAnswerKey
{
    TGUID GUID;
    QString Key;
    friend bool operator==(const TAnswerKey&, const TAnswerKey&) = default;
};

// The answer keys of an exam, kept apart from the project its stations get: the published
// project carries blank keys, the keys wait in the database and reach a station only after its
// own finish, for its result sheet (docs/formats.md, "Answer keys").
class TAnswerKeys
{
public:
    QList<TAnswerKey> Keys; // in the project's question order

    // Takes the keys out of exam: every question keeps a blank key (spaces) of its key's
    // length, since that length sets the examinee's answer grid.
    static TAnswerKeys TakeFrom(TExamContainer& exam);
    // Puts the keys back into the questions of exam by their GUIDs, also after the station's
    // shuffle (questions sharing a GUID take its keys in order). Raises EPollarisError, with
    // exam unchanged, when they do not fit: a question without a key, a key left over, or a key
    // of another length than the question's blank.
    void MergeInto(TExamContainer& exam) const;

    // [{"GUID": "…", "Key": "A    "}, …]
    QByteArray ToJson() const;
    // Raises EPollarisError for anything but such a list.
    static TAnswerKeys FromJson(const QByteArray& json);
};

// A packed project as it is published: the same project with blank keys, and its keys.
struct TKeylessProject
{
    QByteArray Packed;
    TAnswerKeys Keys;
};
// Raises as TExamTreeBase::LoadFromStreamZip does for a project that cannot be read.
TKeylessProject SplitAnswerKeys(const QByteArray& packedProject);
