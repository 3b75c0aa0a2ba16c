#pragma once

#include "IntegritySignals.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class TExamContainer;

// The examinee's answers on disk, written after every change of an answer, beside the resume
// file that holds the exam as it was downloaded (or at the last close). A resumed exam loads
// the resume file and then this journal, so no answer given since is lost.
//
// The file: "PJN3", the length of the payload (UInt32 LE), the payload, and its CRC-32 (UInt32
// LE). The payload begins with the exam's integrity signals (UInt32 LE length, then their
// compact JSON) and lists every question in tree order: its GUID (16 bytes), the examinee's
// answer (UInt32 LE count of UTF-16 units, then the units LE), the chosen page (Int32 LE) and
// its marks (UInt8: 1 flagged for review). Journals of the earlier layouts are still read:
// "PJN2" without the signals, "PJN1" also without the marks.
// It is replaced atomically (write, flush, check, force to the disk, rename, force the folder):
// a full disk, a crash or a power cut while writing keeps the previous copy, and a write that
// returned true survives a power cut. Forcing takes milliseconds, so the station writes it on a
// thread of its own (TJournalWriter), never on the window's.
class TAnswerJournal
{
public:
    explicit TAnswerJournal(QString fileName) : fFileName(std::move(fileName)) {}

    const QString& FileName() const { return fFileName; }

    // The questions flagged for review, by the text of their GUIDs.
    using TFlags = QSet<QString>;

    // The journal's bytes for the questions of exam.
    static QByteArray Encode(const TExamContainer& exam, const TFlags& flags = {},
                             const TIntegritySignals& signals_ = {});
    // Writes the answers, flags and signals of exam; false (with the cause in Error()) when
    // the file could not be replaced, the previous copy then stays.
    bool Write(const TExamContainer& exam, const TFlags& flags = {},
               const TIntegritySignals& signals_ = {});
    // Writes bytes that Encode made, the same way.
    bool WriteEncoded(const QByteArray& bytes);
    // Installs the journal's answers and pages into the questions of exam with the same GUIDs,
    // its flags of those questions into flags and its signals into signals_ when given. False,
    // and exam, flags and signals untouched, when there is no journal or it is damaged (Error()
    // tells).
    bool Apply(TExamContainer& exam, TFlags* flags = nullptr,
               TIntegritySignals* signals_ = nullptr);
    bool Exists() const;

    const QString& Error() const { return fError; }

private:
    QString fFileName;
    QString fError;
};
