#pragma once

#include "AnswerJournal.h"
#include "ExamSession.h"
#include "IntegrityProbes.h"
#include "JournalWriter.h"
#include "StationSession.h"
#include "TaskManager.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class TCardAdvert;
class TCardExamProcess;
class TCardFinish;
class TCardViewQuestion;
class TCardWaitExam;
class EPollarisError;
class TExamMode;
class TExamDocument;
class TExamNode;
class TExamTreeBase;
class TFMXForm;
class TStationSession;
class TFormWait;
class TTextItem;

// What the exam run works with; everything is owned by the main window and outlives the run.
struct TExamRunContext
{
    TExamTreeBase& ExamTree;
    TTaskManager& Tasks;
    TExamSession& Session;
    // The examinee's road: the server work, the clock and the application's files.
    TStationSession& Road;
    TFMXForm& PageRenderer;
    TFMXForm& HeaderRenderer;
    TFMXForm& FooterRenderer;
    TCardWaitExam& CardWaitExam;
    TCardAdvert& CardAdvert;
    TCardExamProcess& CardExamProcess;
    TCardFinish& CardFinish;
    TCardViewQuestion& CardViewQuestion;
    // Shows the card of the given index.
    std::function<void(int card)> ShowCard;
    // Tells the station to end.
    std::function<void()> EndStation;
    // The folder of the resume file, the answer journal and an answer record not yet uploaded.
    QString DataFolder;
    QWidget* Window = nullptr;
    // The window is locked during the exam (see TExamMode); a deployment turns it off for
    // practice exams.
    bool ExamModeLocked = true;
};

// The examinee's exam from the organizer's acceptance to the stored result: the download, the
// advert pages, the countdown, the timed exam with its question tree, pages and answer panel,
// the finish with the exam parameters and the upload, the result and the question view.
//
// Answers are never lost: the exam is saved (sealed) when its run starts and when the window
// closes during the exam, and every change of an answer is written to the answer journal beside
// it. A finished exam whose upload failed keeps its packed answers on disk until the upload
// succeeds.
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
    void RunningTick();
    void FinishExam();
    void Uploaded();
    void UploadFailed();

    // The examinee's side of the exam card.
    void ButtonAnswerClick();
    void ButtonFinishExamClick();
    void NextQuestion();
    void PrevQuestion();
    // A key of the exam; true when it was acted upon.
    bool FormKeyDown(int key);
    void AnswerCallBack();
    void KeyCallBack(int key);
    // A variant's letter or digit while the answer grid shows; true when it chose.
    bool AnswerKey(int key);
    void ShowQuestion(TExamNode* node);

    // Adverts.
    int AdvertIndex() const { return fAdvertIndex; }
    void SetAdvertIndex(int value);
    void NextAdvert() { SetAdvertIndex(fAdvertIndex + 1); }
    void PrevAdvert() { SetAdvertIndex(fAdvertIndex - 1); }

    // Result and question view.
    bool CanShowExamResult();
    void ShowExamResult();
    // The sheet's panel follows the sheet's height at its width.
    void PanelResultResize();
    // The result toolbar's action of the given index (print, PNG, JPG, XML, JSON, HTML).
    void ResultActionExecute(int index);
    void ShowDocument(TExamDocument* document);

    // Every TStationSession::HeartbeatSeconds of a running exam the station tells the server its
    // answered and flagged counts and the integrity signals so far, so the organizer's desk sees a
    // station that went silent or lost the focus while the exam still runs.
    TStationSession::TReport Report() const;

    qint32 RemaindedTime() const { return fRemaindedTime; }
    // Shows the remaining time.
    void SetRemaindedTime(qint32 value);
    void SetQuestionsCount(qint32 value);
    void UpdateAnsweredCounts();
    bool AnswerMode() const { return fAnswerMode; }

    // What the station noticed during this exam, kept in the journal and sent to the server.
    const TIntegritySignals& Signals() const { return fSignals; }
    TExamMode* ExamMode() const { return fExamMode.get(); }

    // Flags for review: the focused question's flag toggles; kept in the journal.
    void ToggleFlag();
    bool IsFlagged(const TExamNode* node) const;
    const TAnswerJournal::TFlags& Flags() const { return fFlags; }
    // The list of unanswered and flagged questions shown with the finish confirmation, each a
    // link to the question ("q:" and its index in tree order); empty when there is none.
    QString FinishSummary() const;
    // Focuses the question of the given index in tree order.
    void GoToQuestion(int index);

    // The writer of the loaded exam's journal; null before an exam is loaded and after its
    // files were removed.
    TJournalWriter* JournalWriter() const { return fJournalWriter.get(); }

    // The files of the application in the data folder.
    QString ResumeFile() const;
    QString JournalFile() const;
    QString PendingUploadFile() const;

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
    // Changes the signals and writes them to the journal at once.
    void RecordSignal(const std::function<void(TIntegritySignals&)>& change);
    // The clock and a second Pollaris, looked at on every tick of the exam.
    void CheckSignalsOnTick();
    // Hands the journal of the exam to its writer.
    void WriteJournal();
    // A journal write failed: logged, and the examinee told once.
    void JournalFailed(const QString& error);
    // The loaded exam answers with the examinee's answers from here on.
    void PrepareLoadedExam();
    void ShowAnswerPanel(TExamDocument& doc);
    void DrawBody(TExamDocument& doc, QWidget& panel);
    // A header or footer: drawn into panel when its text is not blank.
    void DrawColon(TFMXForm& renderer, TTextItem& item, QWidget& panel, bool& visible);
    void ShowUploadPending();
    // The exam card filled for the exam in the tree.
    void FillExamCard();
    // The time warning for the remaining seconds: raised once per level, its notice taken
    // down after a while.
    void UpdateTimeWarning(qint32 remaining);
    void ResetTimeWarning();

    TExamRunContext c;
    TAnswerJournal fJournal;
    // The downloaded exam until its run starts: sealed, its project not yet opened.
    QByteArray fSealedExam;
    // The key of the exam's project, from the start on; in memory only, it seals the resume
    // file.
    QByteArray fSealKey;
    // A run of this computer's is resumed: its saved exam is loaded when the start answers.
    bool fResuming = false;
    // Writes the journal of the loaded exam off the window's thread.
    std::unique_ptr<TJournalWriter> fJournalWriter;
    // The question's page while the answer grid shows beside it; owned by the page's panel.
    QPointer<TFMXForm> fPageBeside;
    int fAdvertIndex = 0;
    bool fAnswerMode = false;
    qint32 fRemaindedTime = 0;
    qint32 fQuestionsCount = 0;
    // The download's progress dialog while the project arrives.
    std::unique_ptr<TFormWait> fWait;
    // The examinee has been told that the journal cannot be written.
    bool fJournalFailureShown = false;
    TAnswerJournal::TFlags fFlags;
    TIntegritySignals fSignals;
    std::unique_ptr<TExamMode> fExamMode;
    TClockJumpDetector fClockJumps;
    QElapsedTimer fMonotonic;
    int fWarningLevel = 0;
    // The remaining time at which the shown notice is taken down.
    qint32 fNoticeUntil = -1;
};
