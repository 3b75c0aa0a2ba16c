#include "ExamRun.h"
#include "AnswerKeys.h"
#include "CardIndex.h"
#include "CardWaitExam.h"
#include "CompactAnswers.h"
#include "DateTimeText.h"
#include "ErrorHandler.h"
#include "ExamAccessible.h"
#include "ExamCards.h"
#include "ExamMode.h"
#include "ExamSeal.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "FormGetExamProperties.h"
#include "FormWait.h"
#include "MessageService.h"
#include "AnswerReceipt.h"
#include "PollarisError.h"
#include "ProjectHash.h"
#include "ResultView.h"
#include "StationLog.h"
#include "StationTexts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Said once when the answers cannot be written to this computer's disk.
QString JournalFailureText()
{
    return Translate(otAnswersNotSaved);
}

// The exam the run keeps in the data folder is the examinee's alone: owner-only from its first
// byte, replaced atomically and checked.
bool SaveOwnerOnly(const QString& fileName, const QByteArray& bytes, QString& error)
{
    QSaveFile file(fileName);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.flush() && file.commit();
    if (!saved)
        error = file.errorString();
    return saved;
}

} // namespace

TExamRun::TExamRun(TExamRunContext context)
    : c(std::move(context)),
      fCardView({c.ExamTree, c.Tasks, c.Road, c.PageRenderer, c.HeaderRenderer, c.FooterRenderer,
                 c.CardExamProcess}),
      fAdverts(c.ExamTree, c.PageRenderer, c.CardAdvert)
{
    InstallExamAccessibility();
    if (c.Window) {
        fExamMode = std::make_unique<TExamMode>(*c.Window, c.ExamModeLocked);
        connect(fExamMode.get(), &TExamMode::FocusLost, this,
                [this] { c.Road.RecordSignal([](TIntegritySignals& s) { ++s.FocusLost; }); });
        connect(fExamMode.get(), &TExamMode::FocusRegained, this, [this](int seconds) {
            c.Road.RecordSignal(
                [seconds](TIntegritySignals& s) { s.FocusLostSeconds += seconds; });
        });
        connect(fExamMode.get(), &TExamMode::DisplaysChanged, this,
                [this] { c.Road.RecordSignal([](TIntegritySignals& s) { ++s.DisplayChanges; }); });
    }
}

TExamRun::~TExamRun() = default;

void TExamRun::BindTaskHooks()
{
    TStationSession& road = c.Road;
    using TStep = TStationSession::TStep;
    connect(&road, &TStationSession::DownloadBegun, this, Guarded([this] { DownloadBegun(); }));
    connect(&road, &TStationSession::DownloadProgress, this, [this](qint64 done, qint64 total) {
        if (fWait)
            fWait->ShowProgress(done, total);
    });
    connect(&road, &TStationSession::Downloaded, this,
            Guarded<const QByteArray&>([this](const QByteArray& project) { Downloaded(project); }));
    connect(&road, &TStationSession::DownloadFailed, this,
            Guarded<const QString&>([this](const QString& message) { DownloadFailed(message); }));
    connect(&road, &TStationSession::Counter, this, [this](int value) {
        if (c.Road.Step() == TStationSession::TStep::Countdown)
            c.CardWaitExam.SetCounter(value);
    });
    connect(&road, &TStationSession::StepChanged, this, [this](TStep step) {
        // The exam card shows while the start is asked for.
        if (step == TStep::Starting)
            c.ShowCard(ciExamProcess);
    });
    connect(&road, &TStationSession::Started, this, Guarded([this] {
                if (OpenWithStartKey())
                    StartExamProcess();
            }));
    connect(&road, &TStationSession::StartUnreachable, this,
            Guarded<const QString&>([this](const QString& message) { StartUnreachable(message); }));
    connect(&road, &TStationSession::NotStarted, this, Guarded([this] {
                TMessageService::MessageBox(Translate(txtExamNotStarted));
                c.EndStation();
            }));
    // The exam that ended before its start reached this station is opened for its finish.
    connect(&road, &TStationSession::AlreadyEnded, this, Guarded([this] {
                if (OpenWithStartKey())
                    TMessageService::MessageBox(Translate(txtExamAlreadyEnded));
            }));
    connect(&road, &TStationSession::RemainingChanged, this,
            Guarded<qint32>([this](qint32 seconds) { fCardView.ShowRemaining(seconds); }));
    connect(&road, &TStationSession::FinishRequested, this, Guarded([this] { FinishExam(); }));
    connect(&road, &TStationSession::Uploaded, this, Guarded([this] { Uploaded(); }));
    connect(&road, &TStationSession::UploadFailed, this, Guarded([this] { UploadFailed(); }));
    connect(&road, &TStationSession::Annulled, this, Guarded<bool>([this](bool annulled) {
        if (annulled)
            c.EndStation();
        else
            FinishExam();
    }));
    connect(&road, &TStationSession::JournalFailed, this, &TExamRun::JournalFailed);

    connect(&fAdverts, &TAdvertView::Seen, this, Guarded([this] { AdvertsDone(); }));
}

// Download, load, prepare, save.
//
// The published exam is sealed (ExamSeal.h): its advert pages open with a key the server hands
// out once the application is accepted, the project with a key it hands out only when the run
// starts (StartApplication). So the download after the acceptance shows the adverts and keeps
// the rest sealed in memory; the project is opened, checked and loaded at the start, and never
// lies on this computer's disk in the clear: the resume file is sealed with the same key.

void TExamRun::DownloadBegun()
{
    fWait = std::make_unique<TFormWait>(c.Window);
    fWait->CompactProgress(Translate(txtDownloadTitle),
                           TranslateFormat(txtDownloadInfo, c.ExamTree.Name()));
}

void TExamRun::Downloaded(const QByteArray& sealed)
{
    try {
        const QByteArray adverts = OpenSealed(sealed, ExamSeal::spAdverts, c.Session.AdvertKey);
        // From here on the exam bears the project's name, as the organizer's results and
        // exports of the same record do.
        c.ExamTree.LoadFromStreamZip(adverts);
        fSealedExam = sealed;
        PrepareLoadedExam();
    } catch (const EPollarisError& error) {
        DownloadFailed(error.message());
        return;
    }
    fWait.reset();
    c.Road.ProjectLoaded();
    c.ShowCard(ciAdvert);
    fAdverts.Show(0);
}

void TExamRun::DownloadFailed(const QString& message)
{
    fWait.reset();
    // Nothing of a failed download stays in the tree.
    const QString name = c.ExamTree.Name();
    c.ExamTree.Clear(false);
    c.ExamTree.SetName(name);
    qCWarning(lcExamRun) << "The exam could not be loaded:" << message;
    // Told once here; the station ends and the exam is not taken further.
    c.Road.End();
    TMessageService::MessageBox(message, QStringLiteral("Error"));
    c.EndStation();
}

void TExamRun::AdvertsDone()
{
    c.ShowCard(ciWaitExam);
    c.CardWaitExam.SetCounter(10);
    c.CardWaitExam.ShowCountdown();
    c.Road.AdvertsSeen();
    StartExamMode();
}

QByteArray TExamRun::OpenSealed(const QByteArray& file, int part, const QByteArray& key) const
{
    try {
        if (key.isEmpty())
            throw EExamNotSealed(QStringLiteral("The server has no seal key for the exam"));
        return ExamSeal::Open(file, part, key);
    } catch (const EExamNotSealed& error) {
        // Published before exams were sealed: only the organizer can mend it.
        qCWarning(lcExamRun) << "Exam" << c.Session.EID << "of application" << c.Session.SEID
                             << "cannot be opened:" << error.Explained();
        throw EPollarisError(Translate(otExamNotSealed));
    }
}

void TExamRun::OpenProject(const QByteArray& key)
{
    const QByteArray project = OpenSealed(fSealedExam, ExamSeal::spProject, key);
    // The file store is writable by more than the organizer's console: only the project whose
    // fingerprint the organizer published is loaded.
    CheckProjectHash(project, c.Session.PublishedProjectHash);
    // The advert pages on screen go with the tree they belong to.
    c.PageRenderer.SetPaintObject(static_cast<TExamNode*>(nullptr));
    c.ExamTree.LoadFromStreamZip(project);
    c.ExamTree.MakeMixer();
    c.ExamTree.MakeAnswerable();
    fSealedExam.clear();
    fSealKey = key;
    SaveExamLocally();
}

void TExamRun::FailToLoad(const EPollarisError& error)
{
    fSealedExam.clear();
    fSealKey.clear();
    DownloadFailed(error.message());
}

void TExamRun::PrepareLoadedExam()
{
    c.Road.OpenJournal(c.ExamTree, !c.ExamModeLocked);
    fJournalFailureShown = false;
}

void TExamRun::SaveExamLocally()
{
    const QString& folder = c.Road.DataFolder();
    if (!QDir().mkpath(folder))
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    const QByteArray sealed = ExamSeal::Seal({c.ExamTree.SaveToStreamZip()}, {fSealKey});
    QString error;
    const QString resumeFile = c.Road.ResumeFile();
    if (!SaveOwnerOnly(resumeFile, sealed, error))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(resumeFile, error));
}

bool TExamRun::LoadSavedExam()
{
    const QString resumeFile = c.Road.ResumeFile();
    if (!QFile::exists(resumeFile))
        return false;
    try {
        QFile file(resumeFile);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot open file \"%1\". %2")
                                 .arg(resumeFile, file.errorString()));
        c.ExamTree.LoadFromStreamZip(ExamSeal::Open(file.readAll(), 0, fSealKey));
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The resume file" << resumeFile
                             << "is unreadable:" << error.Explained();
        return false;
    }
    PrepareLoadedExam();
    c.Road.ResumeJournal(c.ExamTree);
    return true;
}

bool TExamRun::ResumeSavedExam()
{
    if (!QFile::exists(c.Road.ResumeFile()))
        return false;
    // The resume file is sealed with the exam's key, which the server hands out again with the
    // start of the running application (its start stays as it was): the exam is loaded once
    // the start answers.
    fResuming = true;
    fSealedExam.clear();
    fCardView.ResetTimeWarning();
    c.Road.StartNow();
    return true;
}

bool TExamRun::OpenWithStartKey()
{
    if (fResuming) {
        fResuming = false;
        fSealKey = c.Session.SealKey;
        if (fSealKey.isEmpty() || !LoadSavedExam()) {
            // The road goes on from the acceptance: download, adverts, countdown, and the
            // stored start stays in force.
            qCWarning(lcExamRun) << "The saved exam of application" << c.Session.SEID
                                 << "could not be resumed; it is downloaded again";
            fSealKey.clear();
            c.Road.WaitForAcceptance();
            c.ShowCard(ciWaitAccept);
            return false;
        }
        if (c.Road.LoadPendingUpload()) {
            ShowUploadPending();
            return false;
        }
        c.Road.RecordSignal([](TIntegritySignals& s) { ++s.Resumes; });
        return true;
    }
    if (fSealedExam.isEmpty())
        return true;
    try {
        OpenProject(c.Session.SealKey);
    } catch (const EPollarisError& error) {
        FailToLoad(error);
        return false;
    }
    return true;
}

void TExamRun::JournalFailed(const QString& error)
{
    qCWarning(lcExamRun) << "The answer journal could not be written:" << error;
    if (!fJournalFailureShown) {
        fJournalFailureShown = true;
        TMessageService::MessageBox(JournalFailureText());
    }
}

void TExamRun::FormClose()
{
    if (c.Tasks.TaskKind() == tkExamProcess && !fSealKey.isEmpty())
        SaveExamLocally();
}

void TExamRun::FormResize()
{
    if (c.Tasks.TaskKind() == tkAdvert)
        fAdverts.Redraw();
}

// Countdown and start.

void TExamRun::StartExamProcess()
{
    fCardView.ResetTimeWarning();
    fCardView.ShowRemaining(c.Road.RemainingSeconds());
    c.ShowCard(ciExamProcess);
    fCardView.Fill(c.Session.Initials);
    StartExamMode();
    // The signals are on disk from the start, not only from the first answer on.
    c.Road.AnswersChanged();
    fCardView.NextQuestion();
}

void TExamRun::StartUnreachable(const QString& message)
{
    // The exam cannot start without its stored start time. The examinee is told and the
    // countdown runs again, after which the start is tried again; the exam stays saved on this
    // computer meanwhile.
    TMessageService::MessageBox(message);
    c.ShowCard(ciWaitExam);
    c.CardWaitExam.SetCounter(10);
    c.CardWaitExam.ShowCountdown();
}

// Exam mode and signals.

void TExamRun::StartExamMode()
{
    if (fExamMode)
        fExamMode->Start();
}

void TExamRun::StopExamMode()
{
    if (fExamMode)
        fExamMode->Stop();
}

// Finish and upload.

void TExamRun::FinishExam()
{
    const TCompactAnswer params =
        TFormGetExamProperties::GetProperties(c.ExamTree.ExamProperties(), c.Window);
    if (params.GUID.IsEmpty()) {
        if (TMessageService::Confirm(Translate(txtParametersRequired)))
            FinishExam();
        else
            // Without parameters the exam is annulled; a refused annulment asks again.
            c.Road.Annul();
        return;
    }
    TExamCompactAnswers answers;
    c.ExamTree.MakeCompactAnswers(answers);
    answers.Answers.insert(0, params);
    c.Road.Finish(answers.SaveToStreamZip());
}

void TExamRun::ShowUploadPending()
{
    c.ShowCard(ciExamProcess);
    fCardView.Fill(c.Session.Initials);
    fCardView.ResetTimeWarning();
    c.CardExamProcess.SetRemainingTime(QString());
    c.CardExamProcess.SetFinished(true, true);
}

void TExamRun::UploadFailed()
{
    TMessageService::MessageBox(Translate(txtCouldNotConnect));
    // The exam card stays, closed for answers, with the way to try again.
    c.ShowCard(ciExamProcess);
    c.CardExamProcess.SetFinished(true, true);
}

void TExamRun::Uploaded()
{
    const TExamSession& s = c.Session;
    const TAnswerReceipt& receipt = c.Road.Receipt();
    StopExamMode();
    c.CardExamProcess.SetFinished(true, false);
    // The examinee's proof of what was handed in, whether or not the result is shown.
    const QString receiptText =
        receipt.IsEmpty() ? QString()
                          : FillFormat(Translate(otAnswersStoredAt), receipt.Finish) +
                                QLatin1Char('\n') +
                                FillFormat(Translate(otYourReceipt), receipt.Text());
    c.CardExamProcess.SetReceipt(receiptText);
    if (s.ShowAutoResult && TResultView::CanShow() && MergeReleasedKeys()) {
        TResultHeader& header = c.ExamTree.ResultHeader();
        header.Organizer = s.SelectedOrganizer;
        header.Examiner = s.Initials;
        header.StartDateTime = DateTimeToValue(s.StartDateTime);
        header.FinishDateTime = DateTimeToValue(s.FinishDateTime);
        header.Receipt = receipt.Text();
        header.ReceiptFinish = receipt.Finish;
        c.Result.Show();
    } else {
        TMessageService::MessageBox(receiptText.isEmpty()
                                        ? Translate(txtResultsFromOrganizer)
                                        : Translate(txtResultsFromOrganizer) +
                                              QStringLiteral("\n\n") + receiptText);
    }
}

bool TExamRun::MergeReleasedKeys()
{
    // The exam came without its answer keys: the server released them with the stored
    // answers, for the result sheet, its exports and its print.
    const QByteArray& keys = c.Road.ReleasedKeys();
    if (keys.isEmpty()) {
        qCWarning(lcExamRun) << "The server released no answer keys for application"
                             << c.Session.SEID;
        return false;
    }
    try {
        TAnswerKeys::FromJson(keys).MergeInto(c.ExamTree);
        return true;
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The answer keys of application" << c.Session.SEID
                             << "could not be used:" << error.Explained();
        return false;
    }
}
