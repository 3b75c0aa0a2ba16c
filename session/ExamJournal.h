#pragma once

#include "AnswerJournal.h"
#include "IntegritySignals.h"
#include "JournalWriter.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TExamContainer;

// What the station keeps of the loaded exam beside its resume file: the examinee's answers,
// the questions flagged for review and the integrity signals, all in the answer journal
// (AnswerJournal.h). The journal is written on a thread of its own after every change, so no
// answer waits on the screen alone and the window never waits for the disk.
class TExamJournal : public QObject
{
    Q_OBJECT

public:
    using TFlags = TAnswerJournal::TFlags;

    explicit TExamJournal(QObject* parent = nullptr);
    ~TExamJournal() override;

    // Starts the journal of exam in fileName: no flags, and the signals this start found (the
    // virtual machine, the exam mode). Nothing is written yet.
    void Open(const QString& fileName, const TExamContainer& exam, bool examModeOff);
    // Installs what the journal on disk kept into the exam opened with Open: answers, pages,
    // flags and signals (what this start found holds beside them). False, the cause logged,
    // when there is none or it is damaged.
    bool Resume(TExamContainer& exam);
    // Nothing more is written: the journal's file is about to go. Waits for a write under way.
    void Close();

    // The exam's answers changed: the journal is written.
    void Write();
    // Flags or unflags a question (by the text of its GUID); the journal is written.
    void ToggleFlag(const QString& question);
    bool IsFlagged(const QString& question) const;
    const TFlags& Flags() const { return fFlags; }
    // Changes the signals; the journal is written when they changed.
    void RecordSignal(const std::function<void(TIntegritySignals&)>& change);
    const TIntegritySignals& Signals() const { return fSignals; }

    // The writer of the open journal; null before Open and after Close.
    TJournalWriter* Writer() const { return fWriter.get(); }

signals:
    // A write failed (the previous copy stays); error tells why.
    void Failed(const QString& error);

private:
    const TExamContainer* fExam = nullptr;
    QString fFileName;
    std::unique_ptr<TJournalWriter> fWriter;
    TFlags fFlags;
    TIntegritySignals fSignals;
};
