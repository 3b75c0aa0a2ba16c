#pragma once

#include "AdvertView.h"
#include "ExamCardView.h"
#include "ExamSession.h"
#include "StationSession.h"
#include "TaskManager.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>

class QWidget;
class TCardAdvert;
class TCardExamProcess;
class TCardWaitExam;
class EPollarisError;
class TExamMode;
class TExamTreeBase;
class TFMXForm;
class TFormWait;
class TResultView;

// What the exam run works with; everything is owned by the main window and outlives the run.
struct TExamRunContext
{
    TExamTreeBase& ExamTree;
    TTaskManager& Tasks;
    TExamSession& Session;
    // The examinee's road: the server work, the clock, the application's files and the answer
    // journal.
    TStationSession& Road;
    TFMXForm& PageRenderer;
    TFMXForm& HeaderRenderer;
    TFMXForm& FooterRenderer;
    TCardWaitExam& CardWaitExam;
    TCardAdvert& CardAdvert;
    TCardExamProcess& CardExamProcess;
    // The result sheet and its questions.
    TResultView& Result;
    // Shows the card of the given index.
    std::function<void(int card)> ShowCard;
    // Tells the station to end.
    std::function<void()> EndStation;
    QWidget* Window = nullptr;
    // The window is locked during the exam (see TExamMode); a deployment turns it off for
    // practice exams.
    bool ExamModeLocked = true;
};

// The examinee's exam from the organizer's acceptance to the stored result: the download, the
// advert pages (TAdvertView), the countdown, the timed exam on the exam card (TExamCardView),
// the finish with the exam parameters and the upload, and the result sheet (TResultView). The
// run opens, checks and saves the exam and follows the road's steps; the views draw the cards.
//
// Answers are never lost: the exam is saved (sealed) when its run starts and when the window
// closes during the exam, and every change of an answer goes to the road, which writes it to
// the answer journal beside it. A finished exam whose upload failed keeps its packed answers on
// disk (the road's) until the upload succeeds.
class TExamRun : public QObject
{
    Q_OBJECT

public:
    explicit TExamRun(TExamRunContext context);
    ~TExamRun() override;

    // Binds the run to the road's signals and the cards' intents.
    void BindTaskHooks();

    // Resumes the application's exam from this machine's files: the exam, then the journal.
    // With an answer record whose upload failed, the exam card offers the upload again;
    // otherwise the exam starts at once. False when there is nothing to resume.
    bool ResumeSavedExam();
    // The exam tree of the resume file, with the journal's answers; false without one.
    bool LoadSavedExam();

    // The window closes: a running exam is saved.
    void FormClose();
    void FormResize();

    // The road's steps as the window shows them.
    void DownloadBegun();
    void Downloaded(const QByteArray& project);
    void DownloadFailed(const QString& message);
    void AdvertsDone();
    void StartExamProcess();
    void StartUnreachable(const QString& message);
    void FinishExam();
    void Uploaded();
    void UploadFailed();

    // The advert page shown.
    int AdvertIndex() const { return fAdverts.Index(); }

    // The exam card: its question, answer grid, counters and time.
    TExamCardView& ExamCard() { return fCardView; }

    TExamMode* ExamMode() const { return fExamMode.get(); }

private:
    void SaveExamLocally();
    // Part of a sealed file opened with key; an exam that is not sealed (or without a key) is
    // told as such, its cause logged.
    QByteArray OpenSealed(const QByteArray& file, int part, const QByteArray& key) const;
    // The downloaded project opened with the key of the start, checked, loaded and saved.
    void OpenProject(const QByteArray& key);
    // The exam could not be loaded: the tree is emptied, the examinee told, the station ends.
    void FailToLoad(const EPollarisError& error);
    // The key came with the start: the downloaded project is opened, or a resumed run loads its
    // saved exam. False when the run does not go on from here (the station ends, the download
    // starts again, or a waiting upload is offered).
    bool OpenWithStartKey();
    // Takes the answer keys the server releases after the finish into the exam; false, with
    // the cause logged, when there are none for this application.
    bool MergeReleasedKeys();
    // The exam mode from the countdown to the result.
    void StartExamMode();
    void StopExamMode();
    // A journal write failed: logged, and the examinee told once.
    void JournalFailed(const QString& error);
    // The loaded exam answers with the examinee's answers from here on, its journal started.
    void PrepareLoadedExam();
    void ShowUploadPending();

    TExamRunContext c;
    TExamCardView fCardView;
    TAdvertView fAdverts;
    // The downloaded exam until its run starts: sealed, its project not yet opened.
    QByteArray fSealedExam;
    // The key of the exam's project, from the start on; in memory only, it seals the resume
    // file.
    QByteArray fSealKey;
    // A run of this computer's is resumed: its saved exam is loaded when the start answers.
    bool fResuming = false;
    // The download's progress dialog while the project arrives.
    std::unique_ptr<TFormWait> fWait;
    // The examinee has been told that the journal cannot be written.
    bool fJournalFailureShown = false;
    std::unique_ptr<TExamMode> fExamMode;
};
