#pragma once

#include "ApplicationState.h"
#include "CardIndex.h"
#include "ExamSession.h"
#include "StationOptions.h"
#include "StationSession.h"
#include "TaskManager.h"

#include <QList>
#include <QMainWindow>
#include <QSqlRecord>
#include <exception>
#include <memory>

class QStackedWidget;
class TCardAdvert;
class TCardExamProcess;
class TCardFinish;
class TCardSelectExam;
class TCardViewQuestion;
class TCardSendProposal;
class TCardStart;
class TCardWaitAccept;
class TCardWaitExam;
class TExamRun;
class TResultView;
class TExamListModel;
class TExamTreeBase;
class TFMXForm;
class TBackendWorker;
class TExamSearch;
class TBusyCursor;
class TPollarisRegistry;
class TQVCryptorEngine;

// The station's one window. It owns the station's global objects (exam tree, vault, renderers,
// settings, task manager, servers) and coordinates the workflow: each card is its own
// widget, and this class moves the examinee from card to card, reporting outcomes through the
// task manager.
//
// The workflow's handlers live in three files: FormMain.cpp (life cycle, language, version),
// FormMainSearch.cpp (start card and exam list), FormMainProposal.cpp (entry proposal and
// admission). The cards own their controls: this class speaks to them through their methods
// and signals.
class TFormMain : public QMainWindow
{
    Q_OBJECT

public:
    // Creates the form and runs FormCreate.
    explicit TFormMain(TStationOptions options = TStationOptions::ForRunningProgram());
    // Runs FormDestroy.
    ~TFormMain() override;

    // True once the station has ended: no network at creation, a declined application, an
    // update started.
    bool Ended() const { return fEnded; }

    // "Pollaris <major>.<minor>" of the station's version.
    QString BuildCaption() const;
    // The station executable's version number, 0xFFFFFFFF when it has none.
    quint32 GetVersion() const;

    QStackedWidget* CardPanelMain() const { return fCardPanelMain; }
    TCardStart* CardStart() const { return fCardStart; }
    TCardSelectExam* CardSelectExam() const { return fCardSelectExam; }
    TCardSendProposal* CardSendProposal() const { return fCardSendProposal; }
    TCardWaitAccept* CardWaitAccept() const { return fCardWaitAccept; }
    TCardWaitExam* CardWaitExam() const { return fCardWaitExam; }
    TCardExamProcess* CardExamProcess() const { return fCardExamProcess; }
    TCardFinish* CardFinish() const { return fCardFinish; }
    TExamRun* ExamRun() const { return fExamRun.get(); }
    TTaskManager* TaskManager() const { return fTaskManager.get(); }
    // The servers' worker; it has no backend when the station has none to work with.
    TBackendWorker* Backend() const { return fBackend.get(); }
    // The examinee's road.
    TStationSession* Road() const { return fRoad.get(); }
    // The first connect, the version check and the exam search.
    TExamSearch* Search() const { return fSearch.get(); }
    TExamTreeBase* ExamTree() const { return fExamTree.get(); }
    TExamListModel* ExamList() const { return fExamList; }

    // The selected exam and the application, as the workflow holds them.
    const TExamSession& Session() const { return fSession; }
    bool ProposalAsGroupStudent() const { return fSession.ProposalAsGroupStudent; }

    // Start card and exam list (FormMainSearch.cpp). The search and the list answer by
    // ExamsFound or SearchFailed.
    void SearchExam();
    void OpenExamList(const QString& Login, const QString& ExKey);
    void ButtonBackToStartFromSelectExamClick();
    void ComboBoxExLanguageSelect(int index);
    // The page selectors' prompt and the result sheet follow the interface language.
    void SetRenderersLanguage();

    // Entry proposal and admission (FormMainProposal.cpp).
    void ButtonOfferExamClick();
    void ButtonOfferAsGroupStudentClick();
    void ButtonSendProposalClick();
    void ButtonBackToSelectExamFromSendProposalClick();
    void ButtonBackToSendProposalClick();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing during the exam saves it first.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildCards();
    void ConnectControls();
    void ConnectRoad();

    void FormCreate();
    void FormShow();
    void FormDestroy();
    // The servers' creation: one connection tried and handed back again.
    void CreateBackend();
    void ConnectSearch();
    // A published version newer than this station's offers the update.
    void VersionPublished(quint32 published);
    void ExamsFound(const QString& login, const QString& exKey, const QList<QSqlRecord>& rows);
    void SearchFailed(std::exception_ptr error);
    // Whether the answer that came belongs to a list the examinee left (and is dropped).
    bool TakeAbandonedFind();
    void Update();
    void EndStation();
    void ShowCard(TCardIndex card);
    // Any edit of the start and proposal cards clears the red search result.
    void ClearSearchResult();

    // The exam list's chosen row into the workflow's fields; false when no exam row is there.
    bool TakeSelectedExam();
    // What applying came to.
    void Applied(TStationSession::TApplied outcome);
    // A server call of the road failed: reported as any error, the card ready again.
    void RoadFailed(std::exception_ptr error);
    void ShowWaitAccept();

    TStationOptions fOptions;
    bool fEnded = false;
    bool fShown = false;

    QStackedWidget* fCardPanelMain = nullptr;
    TCardStart* fCardStart = nullptr;
    TCardSelectExam* fCardSelectExam = nullptr;
    TCardSendProposal* fCardSendProposal = nullptr;
    TCardWaitAccept* fCardWaitAccept = nullptr;
    TCardWaitExam* fCardWaitExam = nullptr;
    TCardExamProcess* fCardExamProcess = nullptr;
    TCardFinish* fCardFinish = nullptr;
    TCardViewQuestion* fCardViewQuestion = nullptr;
    TCardAdvert* fCardAdvert = nullptr;
    TExamListModel* fExamList = nullptr;

    // The global objects, created by FormCreate and freed by FormDestroy in their order.
    std::unique_ptr<TExamTreeBase> fExamTree;
    std::unique_ptr<TQVCryptorEngine> fVault;
    std::unique_ptr<TFMXForm> fPageRenderer;
    std::unique_ptr<TFMXForm> fHeaderRenderer;
    std::unique_ptr<TFMXForm> fFooterRenderer;
    std::unique_ptr<TPollarisRegistry> fPollarisRegistry;
    std::unique_ptr<TTaskManager> fTaskManager;
    std::unique_ptr<TBackendWorker> fBackend;
    // The examinee's road, on the task manager's clock and the servers' worker.
    std::unique_ptr<TStationSession> fRoad;
    std::unique_ptr<TExamSearch> fSearch;
    // What the exam search in flight is for: the start card's search, or the list again when
    // the examinee comes back to it.
    enum class TListing
    {
        None,
        Search,
        Reopen,
    };
    TListing fListing = TListing::None;
    // Answers still to come for lists the examinee left for the start card: dropped.
    int fAbandonedFinds = 0;
    // The busy cursor while the search waits for the server.
    std::unique_ptr<TBusyCursor> fSearchCursor;
    // The busy cursor while the examinee waits for the servers (applying, starting, uploading).
    std::unique_ptr<TBusyCursor> fBusyCursor;
    // The result sheet and the questions opened from it.
    std::unique_ptr<TResultView> fResultView;
    // The exam run, bound to the task manager and the exam cards.
    std::unique_ptr<TExamRun> fExamRun;

    TExamSession fSession;
};
