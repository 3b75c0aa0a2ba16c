/*
 * Runs the station main window's life cycle, language switching and version check. The constructor
 * builds the card stack, wires the card signals, then FormCreate creates the global objects in
 * dependency order: the tree and renderers, then the registry, task manager and backend worker,
 * then the road and search that use them, and finally the result view and exam run that hold
 * references to all of these. FormShow runs once, on the first show, and asks for the published
 * version only if CreateBackend managed to install a backend. FormDestroy releases the objects in
 * an order that keeps each referenced object alive while its users shut down.
 */
#include "FormMain.h"
#include "BackendWorker.h"
#include "BusyCursor.h"
#include "CardSelectExam.h"
#include "CardSendProposal.h"
#include "CardStart.h"
#include "CardWaitAccept.h"
#include "CardWaitExam.h"
#include "ErrorHandler.h"
#include "ExamCards.h"
#include "ExamListModel.h"
#include "ExamNodes.h"
#include "ExamRun.h"
#include "ExamSearch.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "FileVersion.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "PollarisRegistry.h"
#include "ProgramNames.h"
#include "QVCryptorEngine.h"
#include "QtTranslations.h"
#include "ResultView.h"
#include "ServerTexts.h"
#include "SqlStationBackend.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "TranslateForm.h"
#include "VaultPassphrase.h"
#include "VaultSettings.h"
#include "VeltranoUtils.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QStackedWidget>

namespace {

// Vault parameter that names the database; when it is absent, CreateBackend ends the station.
const QString DatabaseKey = QStringLiteral("SQL_Database");

} // namespace

// BuildCards must come first: ConnectControls connects to the card pointers, and FormCreate hands
// the cards to the result view and exam run.
TFormMain::TFormMain(TStationOptions options) : fOptions(std::move(options))
{
    setObjectName(QStringLiteral("FormMain"));
    BuildCards();
    ConnectControls();
    FormCreate();
}

TFormMain::~TFormMain()
{
    // Frees the global objects in a set order before the QObject children, the cards among them,
    // are deleted.
    FormDestroy();
}

// The position at which each card is added is the index that ShowCard passes to setCurrentIndex,
// so the order of addWidget calls must agree with the TCardIndex values.
void TFormMain::BuildCards()
{
    fCardPanelMain = new QStackedWidget(this);
    fCardPanelMain->setObjectName(QStringLiteral("CardPanelMain"));
    setCentralWidget(fCardPanelMain);
    fCardStart = new TCardStart(fCardPanelMain);
    fCardSelectExam = new TCardSelectExam(fCardPanelMain);
    fCardSendProposal = new TCardSendProposal(fCardPanelMain);
    fCardWaitAccept = new TCardWaitAccept(fCardPanelMain);
    fCardWaitExam = new TCardWaitExam(fCardPanelMain);
    for (QWidget* card :
         {static_cast<QWidget*>(fCardStart), static_cast<QWidget*>(fCardSelectExam),
          static_cast<QWidget*>(fCardSendProposal), static_cast<QWidget*>(fCardWaitAccept),
          static_cast<QWidget*>(fCardWaitExam)})
        fCardPanelMain->addWidget(card);
    fCardExamProcess = new TCardExamProcess(fCardPanelMain);
    fCardFinish = new TCardFinish(fCardPanelMain);
    fCardViewQuestion = new TCardViewQuestion(fCardPanelMain);
    fCardAdvert = new TCardAdvert(fCardPanelMain);
    for (QWidget* card :
         {static_cast<QWidget*>(fCardExamProcess), static_cast<QWidget*>(fCardFinish),
          static_cast<QWidget*>(fCardViewQuestion), static_cast<QWidget*>(fCardAdvert)})
        fCardPanelMain->addWidget(card);
    // The model is a child of this window; the select card only displays it.
    fExamList = new TExamListModel(this);
    fCardSelectExam->SetModel(fExamList);
}

void TFormMain::ConnectControls()
{
    TCardStart* start = fCardStart;
    connect(start, &TCardStart::SearchRequested, this, Guarded([this] { SearchExam(); }));
    connect(start, &TCardStart::LanguageChosen, this,
            Guarded<int>([this](int index) { ComboBoxExLanguageSelect(index); }));
    connect(start, &TCardStart::Edited, this, [this] { ClearSearchResult(); });

    TCardSelectExam* select = fCardSelectExam;
    connect(select, &TCardSelectExam::BackClicked, this,
            Guarded([this] { ButtonBackToStartFromSelectExamClick(); }));
    connect(select, &TCardSelectExam::OfferClicked, this,
            Guarded([this] { ButtonOfferExamClick(); }));
    connect(select, &TCardSelectExam::OfferAsGroupStudentClicked, this,
            Guarded([this] { ButtonOfferAsGroupStudentClick(); }));

    TCardSendProposal* proposal = fCardSendProposal;
    connect(proposal, &TCardSendProposal::BackClicked, this,
            Guarded([this] { ButtonBackToSelectExamFromSendProposalClick(); }));
    connect(proposal, &TCardSendProposal::SendClicked, this,
            Guarded([this] { ButtonSendProposalClick(); }));
    connect(proposal, &TCardSendProposal::Edited, this, [this] { ClearSearchResult(); });

    connect(fCardWaitAccept, &TCardWaitAccept::BackClicked, this,
            Guarded([this] { ButtonBackToSendProposalClick(); }));
}

void TFormMain::FormCreate()
{
    // Created first because the result view and exam run keep references to the tree.
    fExamTree = std::make_unique<TExamTreeBase>(false);
    fCardStart->SetSearchResult(QString());

    fVault = std::make_unique<TQVCryptorEngine>(VaultPassphrase());
    // If loading the vault fails, the error is reported and creation goes on; CreateBackend then
    // decides from what the vault holds.
    try {
        fVault->LoadFromFile(fOptions.ProgramFolder + VaultFileName);
    } catch (...) {
        ReportEscapedError();
    }

    fPageRenderer = std::make_unique<TFMXForm>();
    fPageRenderer->setObjectName(QStringLiteral("PageRenderer"));
    fHeaderRenderer = std::make_unique<TFMXForm>();
    fHeaderRenderer->setObjectName(QStringLiteral("HeaderRenderer"));
    fFooterRenderer = std::make_unique<TFMXForm>();
    fFooterRenderer->setObjectName(QStringLiteral("FooterRenderer"));

    fPollarisRegistry = std::make_unique<TPollarisRegistry>();
    fTaskManager = std::make_unique<TTaskManager>();
    fTaskManager->SetTickInterval(fOptions.TickInterval);
    fBackend = std::make_unique<TBackendWorker>();
    // The road keeps references to the backend worker, the task manager and fSession, so these
    // must exist first and must outlive it in FormDestroy.
    fRoad =
        std::make_unique<TStationSession>(*fBackend, *fTaskManager, fSession, fOptions.DataFolder);
    fRoad->SetWrongCodeWaitStep(fOptions.WrongNumberWaitStep);
    // Connected straight away, so the form hears every signal the road sends.
    ConnectRoad();
    fSearch = std::make_unique<TExamSearch>(*fBackend);
    ConnectSearch();
    // The lambda turns a plain int into TCardIndex, so the result view can switch cards through
    // the form.
    fResultView = std::make_unique<TResultView>(TResultView::TParts{
        *fExamTree, *fPageRenderer, *fHeaderRenderer, *fFooterRenderer, *fCardFinish,
        *fCardViewQuestion, [this](int card) { ShowCard(TCardIndex(card)); }, this});
    fExamRun = std::make_unique<TExamRun>(TExamRunContext{
        *fExamTree, *fTaskManager, fSession, *fRoad, *fPageRenderer, *fHeaderRenderer,
        *fFooterRenderer, *fCardWaitExam, *fCardAdvert, *fCardExamProcess, *fResultView,
        [this](int card) { ShowCard(TCardIndex(card)); }, [this] { EndStation(); }, this,
        ExamModeFromVault(*fVault)});
    // Hooks the exam run into the task manager only once the run is fully constructed.
    fExamRun->BindTaskHooks();

    // Applies the stored language with the same steps as ComboBoxExLanguageSelect, except
    // TranslateForm, which FormShow runs later.
    const qint32 language = fPollarisRegistry->LanguageIndex();
    SetInterfaceLanguage(language);
    SetRenderersLanguage();
    UseQtTranslations(InterfaceLanguage());
    fCardExamProcess->TranslateAids();
    fCardStart->SetLanguage(InterfaceLanguage());

    fPollarisRegistry->SetInstallPath(fOptions.ProgramFolder);

    // Without network access the station ends before CreateBackend, so the worker gets no backend
    // and FormShow asks no version question.
    if (!TVeltranoUtils::InternetAccess()) {
        TMessageService::MessageBox(Translate(txtNoNetwork));
        EndStation();
        return;
    }
    TVeltranoUtils::InitFormatSettings();
    CreateBackend();
}

void TFormMain::CreateBackend()
{
    // The code-check functions live in the deployment's own database. Without it in the vault
    // the station has no server to work with.
    if (!fVault->Params().ContainsKey(DatabaseKey)) {
        // Said with the file and its place, so that whoever installed the station can mend it.
        const QString vault = QDir::toNativeSeparators(fOptions.ProgramFolder + VaultFileName);
        // Tells a missing vault file apart from a vault that lacks the database entry; each case
        // has its own message.
        const bool missing = !QFileInfo::exists(vault);
        qCWarning(lcWorkflow) << (missing ? "No vault file at" : "The vault names no database:")
                              << vault;
        TMessageService::ErrorBox(
            TextUnableToConnect() + QStringLiteral("\n\n") +
            FillFormat(Translate(missing ? otVaultMissing : otVaultWithoutDatabase), vault));
        EndStation();
        return;
    }
    // Any failure while building the SQL backend is reported and ends the station, leaving the
    // worker without a backend.
    try {
        fBackend->SetBackend(std::make_unique<TSqlStationBackend>(
            DatabaseSettingsSource(*fVault), fVault->Params()[DatabaseKey].StringParam(),
            CloudSettingsSource(*fVault)));
    } catch (...) {
        ReportEscapedError();
        EndStation();
        return;
    }
    // The station stays when the servers are out of reach: the next search tries them again.
    fSearch->Connect();
}

void TFormMain::ConnectSearch()
{
    TExamSearch* search = fSearch.get();
    // A first connection that does not open ends the station.
    connect(search, &TExamSearch::Connected, this, [this](bool open) {
        if (!open)
            EndStation();
    });
    connect(search, &TExamSearch::ConnectFailed, this,
            [this](std::exception_ptr error) { RoadFailed(error); });
    connect(search, &TExamSearch::VersionPublished, this,
            Guarded<quint32>([this](quint32 published) { VersionPublished(published); }));
    connect(search, &TExamSearch::Found, this,
            Guarded<const QString&, const QString&, const QList<QSqlRecord>&>(
                [this](const QString& login, const QString& exKey, const QList<QSqlRecord>& rows) {
                    ExamsFound(login, exKey, rows);
                }));
    connect(search, &TExamSearch::FindFailed, this,
            [this](std::exception_ptr error) { SearchFailed(error); });
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // fShown makes FormShow run on the first show only; later shows, such as after the window is
    // restored, skip it.
    if (!fShown) {
        fShown = true;
        Guarded([this] { FormShow(); })();
    }
}

void TFormMain::FormShow()
{
    fCardSendProposal->ResetPhone();
    TranslateForm(this);
    ShowCard(ciStart);
    setWindowTitle(BuildCaption());
    fCardStart->FocusLogin();
    // Asked once the window is on the screen: a question asked while it is being shown would
    // stand over a window that has not been drawn yet.
    if (fBackend->HasBackend())
        fSearch->AskPublishedVersion();
}

void TFormMain::VersionPublished(quint32 published)
{
    // Versions compare as plain numbers with the major part in the high 16 bits: 2.0 (0x20000) is
    // above 1.9 (0x10009). An executable without a version gives 0xFFFFFFFF, which no published
    // version exceeds.
    if (published <= GetVersion())
        return;
    // A version the updater refused for its signature is not offered again; a newer one is.
    if (published <= fPollarisRegistry->RefusedVersion()) {
        qCInfo(lcWorkflow) << "Version" << published << "was refused by the updater before";
        return;
    }
    if (TMessageService::Confirm(Translate(txtNewVersion)))
        Update();
}

void TFormMain::Update()
{
    const QString updater = fOptions.ProgramFolder + UpdaterExecutableName;
    // When the updater cannot be started, EFileError is thrown before fEnded is set, so the
    // station keeps running.
    if (!QProcess::startDetached(updater, {}))
        throw EFileError(QStringLiteral("Cannot start \"%1\"").arg(updater));
    fEnded = true;
    // Closed once the current event is done, so that no handler runs on a closed form.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormMain::EndStation()
{
    fEnded = true;
    // Unlike Update, closes at once inside the current call.
    close();
}

void TFormMain::closeEvent(QCloseEvent* event)
{
    // Lets a running exam save before the window closes; fExamRun is checked because it may not
    // have been created.
    Guarded([this] {
        if (fExamRun)
            fExamRun->FormClose();
    })();
    QMainWindow::closeEvent(event);
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded([this] {
        if (fExamRun)
            fExamRun->FormResize();
    })();
}

void TFormMain::FormDestroy()
{
    // The exam run and result view go first because they hold references to the tree, renderers,
    // road and task manager that are freed after them.
    fExamRun.reset();
    fResultView.reset();
    fExamTree.reset();
    // Withdraws a pending application through the servers, which are still there.
    fRoad.reset();
    fSearch.reset();
    fSearchCursor.reset();
    fTaskManager.reset();
    // The list model is closed while the backend worker still exists.
    fExamList->Close();
    fBackend.reset();
    fVault.reset();
    fPollarisRegistry.reset();
    fPageRenderer.reset();
    fHeaderRenderer.reset();
    fFooterRenderer.reset();
}

quint32 TFormMain::GetVersion() const
{
    return ::GetVersion(fOptions.ExecutableFile);
}

QString TFormMain::BuildCaption() const
{
    const quint32 version = GetVersion();
    // Major in the high 16 bits, minor in the low: 0x00030005 gives "Pollaris 3.5".
    return QStringLiteral("Pollaris %1.%2").arg(version >> 16).arg(version & 0xFFFF);
}

void TFormMain::ShowCard(TCardIndex card)
{
    fCardPanelMain->setCurrentIndex(card);
}

void TFormMain::ClearSearchResult()
{
    fCardStart->SetSearchResult(QString());
}

void TFormMain::SetRenderersLanguage()
{
    // All three renderers get the same language index.
    for (TFMXForm* renderer : {fPageRenderer.get(), fHeaderRenderer.get(), fFooterRenderer.get()})
        renderer->SetLanguageIndex(InterfaceLanguage());
}

void TFormMain::ComboBoxExLanguageSelect(int index)
{
    SetInterfaceLanguage(index);
    SetRenderersLanguage();
    UseQtTranslations(InterfaceLanguage());
    TranslateForm(this);
    fCardExamProcess->TranslateAids();
    // The search result is the one text the form translation does not know about.
    if (fCardStart->HasSearchResult())
        fCardStart->SetSearchResult(Translate(txtExamNotFound));
    // Stored so that FormCreate applies this language on the next start.
    fPollarisRegistry->SetLanguageIndex(InterfaceLanguage());
}
