/*
 * Keeps the answer journal of the open exam. Open binds the exam and file and starts a writer, and
 * Resume installs a journal already on disk. Each change of flags or recorded signals re-encodes
 * the whole exam and posts the bytes to the writer. Write does nothing before Open or after Close.
 */
#include "ExamJournal.h"
#include "IntegrityProbes.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExamJournal, "pollaris.journal")

TExamJournal::TExamJournal(QObject* parent) : QObject(parent) {}

TExamJournal::~TExamJournal() = default;

void TExamJournal::Open(const QString& fileName, const TExamContainer& exam, bool examModeOff)
{
    fExam = &exam;
    fFileName = fileName;
    fWriter = std::make_unique<TJournalWriter>(fileName);
    connect(fWriter.get(), &TJournalWriter::Failed, this, &TExamJournal::Failed);
    fFlags.clear();
    fSignals = TIntegritySignals();
    // The signals start from what this start detects. Resume later merges in what the journal
    // kept.
    fSignals.VirtualMachine = VirtualMachineName();
    fSignals.ExamModeOff = examModeOff;
}

bool TExamJournal::Resume(TExamContainer& exam)
{
    TAnswerJournal journal(fFileName);
    if (!journal.Exists())
        return false;
    // A copy is kept because Apply overwrites fSignals with the journal's signals.
    const TIntegritySignals found = fSignals;
    if (!journal.Apply(exam, &fFlags, &fSignals)) {
        qCWarning(lcExamJournal) << "The answer journal was not applied:" << journal.Error();
        return false;
    }
    // What this start found holds beside what the journal kept.
    if (!found.VirtualMachine.isEmpty())
        fSignals.VirtualMachine = found.VirtualMachine;
    // Once set, the flag stays set. For example, false in the journal and true now gives true.
    fSignals.ExamModeOff = fSignals.ExamModeOff || found.ExamModeOff;
    return true;
}

void TExamJournal::Close()
{
    fWriter.reset();
}

void TExamJournal::Write()
{
    if (fWriter && fExam)
        fWriter->Post(TAnswerJournal::Encode(*fExam, fFlags, fSignals));
}

void TExamJournal::ToggleFlag(const QString& question)
{
    // remove answers false when the question was not flagged, so the same call flags and unflags.
    if (!fFlags.remove(question))
        fFlags.insert(question);
    Write();
}

bool TExamJournal::IsFlagged(const QString& question) const
{
    return !fFlags.isEmpty() && fFlags.contains(question);
}

void TExamJournal::RecordSignal(const std::function<void(TIntegritySignals&)>& change)
{
    const TIntegritySignals before = fSignals;
    change(fSignals);
    // The journal is written only when the change actually altered a signal.
    if (fSignals != before)
        Write();
}
