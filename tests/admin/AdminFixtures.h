#pragma once

#include "ExamTree.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

// An exam that uses every record kind and the values that are easy to lose on the way through
// text: every item class, names in four languages with surrogate pairs, exam parameters, advert
// pages, enumeration bytes without a name, NaN, infinities, -0.0 and denormal doubles and
// singles, a plain node and a nested container.
std::unique_ptr<TExamTreeBase> MakeOddExam();

// Two subjects of choice questions (letters, V 5, B 1) with the key "C" at position 3; the
// second subject's last question is worth 3 points, the first subject's second question loses
// points when wrong. Exam parameter "Group" with values A and B.
std::unique_ptr<TExamTreeBase> MakeScoreExam();

// Every question answered with its key: a record of full marks.
void AnswerWithTheKey(TExamContainer& exam);

// The uncompressed record of a tree.
QByteArray TreeBytes(const TExamTreeBase& tree);

// A GUID whose first stored byte is `first` and whose other bytes follow from n.
TGUID TestGUID(int n, quint8 first = 0x5A);

// One run of a built program: its status (-1 when it did not end normally) and what it wrote;
// the platform's own notes ("QStandardPaths: ...") are left out of the error output.
struct TAdminRun
{
    int Status = -1;
    QByteArray Out;
    QByteArray Err;

    QString OutText() const { return QString::fromUtf8(Out); }
    QString ErrText() const { return QString::fromUtf8(Err); }
};
TAdminRun RunProgram(const QString& program, const QStringList& args);

#ifdef POLLARIS_ADMIN
// pollaris-admin as a person runs it.
inline TAdminRun Admin(const QStringList& args)
{
    return RunProgram(QStringLiteral(POLLARIS_ADMIN), args);
}
#endif
