#include "FormMain.h"
#include "CardSelectExam.h"
#include "CardSendProposal.h"
#include "CardStart.h"
#include "CardWaitAccept.h"
#include "CardWaitExam.h"
#include "DataModuleMain.h"
#include "EnterKey.h"
#include "ErrorHandler.h"
#include "ExamListModel.h"
#include "ExamNodes.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "FileVersion.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "PollarisRegistry.h"
#include "ProgramNames.h"
#include "QVCryptorEngine.h"
#include "RenderViewState.h"
#include "ServerTexts.h"
#include "TranslateForm.h"
#include "TranslateTable.h"
#include "VaultPassphrase.h"
#include "VaultSettings.h"
#include "VeltranoUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

namespace {

const QString DatabaseKey = QStringLiteral("SQL_Database");

} // namespace

TFormMain::TFormMain(TStationOptions options) : fOptions(std::move(options))
{
    setObjectName(QStringLiteral("FormMain"));
    BuildCards();
    ConnectControls();
    FormCreate();
}

TFormMain::~TFormMain()
{
    FormDestroy();
}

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
    // The exam run, the finish, the question view and the adverts fill these cards.
    for (const QString& name : {QStringLiteral("CardExamProcess"), QStringLiteral("CardFinish"),
                                QStringLiteral("CardViewQuestion"), QStringLiteral("CardAdvert")}) {
        auto* card = new QWidget(fCardPanelMain);
        card->setObjectName(name);
        fCardPanelMain->addWidget(card);
    }
    fExamList = new TExamListModel(this);
    fCardSelectExam->cxGridSelectExamDBTableView->setModel(fExamList);
}

void TFormMain::ConnectControls()
{
    TCardStart* start = fCardStart;
    OnEnterKey(start->EditOrganizerName, [start] { start->EditActiveExamPassword->setFocus(); });
    OnEnterKey(start->EditActiveExamPassword, [this] { SearchExam(); });
    connect(start->ButtonSearchExam, &QToolButton::clicked, this,
            Guarded([this] { SearchExam(); }));
    connect(start->ComboBoxExLanguage, &QComboBox::activated, this,
            Guarded<int>([this](int index) { ComboBoxExLanguageSelect(index); }));

    TCardSelectExam* select = fCardSelectExam;
    connect(select->ButtonBackToStartFromSelectExam, &QToolButton::clicked, this,
            Guarded([this] { ButtonBackToStartFromSelectExamClick(); }));
    connect(select->ButtonOfferExam, &QPushButton::clicked, this,
            Guarded([this] { ButtonOfferExamClick(); }));
    connect(select->ButtonOfferAsGroupStudent, &QPushButton::clicked, this,
            Guarded([this] { ButtonOfferAsGroupStudentClick(); }));

    TCardSendProposal* proposal = fCardSendProposal;
    connect(proposal->ButtonBackToSelectExamFromSendProposal, &QToolButton::clicked, this,
            Guarded([this] { ButtonBackToSelectExamFromSendProposalClick(); }));
    connect(proposal->ButtonSendProposal, &QToolButton::clicked, this,
            Guarded([this] { ButtonSendProposalClick(); }));
    OnEnterKey(proposal->EditTicket, [this] { ButtonSendProposalClick(); });
    // Enter in the initials does nothing but must not beep either.
    OnEnterKey(proposal->EditSendProposal, [] {});

    connect(fCardWaitAccept->ButtonBackToSendProposal, &QToolButton::clicked, this,
            Guarded([this] { ButtonBackToSendProposalClick(); }));

    for (QLineEdit* edit :
         {start->EditOrganizerName, start->EditActiveExamPassword, proposal->EditTicket,
          proposal->EditSendProposal, proposal->MaskEditTel})
        connect(edit, &QLineEdit::textChanged, this, [this] { ClearSearchResult(); });
}

void TFormMain::BindTaskHooks()
{
    TTaskManager& tasks = *fTaskManager;
    tasks.SetOnUpdateSendProposalCounter(
        Guarded<TTaskManager*>([this](TTaskManager* s) { UpdateSendProposalCounter(s); }));
    tasks.SetOnUpdateSendProposal(
        Guarded<TTaskManager*>([this](TTaskManager* s) { UpdateSendProposal(s); }));
    tasks.SetOnAcceptedResult(Guarded<TTaskManager*>([this](TTaskManager* s) { TaskAccepted(s); }));
    tasks.SetOnDeclinedResult(Guarded<TTaskManager*>([this](TTaskManager* s) { TaskDeclined(s); }));
    tasks.SetOnBreakResult(Guarded<TTaskManager*>([this](TTaskManager* s) { TaskBreak(s); }));
    // The station is closing: the task manager itself logs what goes wrong here.
    tasks.SetOnBeforeDestroy([this](TTaskManager* s) { TaskBeforeDestroy(s); });
}

void TFormMain::FormCreate()
{
    fExamTree = std::make_unique<TExamTreeBase>(false);
    // The station's questions answer with the examinee's answers.
    ExaminerMode = true;
    fCardStart->LabelSerachResult->clear();

    fVault = std::make_unique<TQVCryptorEngine>(VaultPassphrase());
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
    BindTaskHooks();

    const qint32 language = fPollarisRegistry->LanguageIndex();
    SetInterfaceLanguage(language);
    RenderViewState().LanguageIndex = InterfaceLanguage();
    fCardStart->ComboBoxExLanguage->setCurrentIndex(InterfaceLanguage());

    fPollarisRegistry->SetInstallPath(fOptions.ProgramFolder);

    if (!TVeltranoUtils::InternetAccess()) {
        TMessageService::MessageBox(Translate(2));
        EndStation();
        return;
    }
    TVeltranoUtils::InitFormatSettings();
    CreateDataModule();
}

void TFormMain::CreateDataModule()
{
    // The code-check functions live in the deployment's own database. Without it in the vault
    // the station has no server to work with.
    if (!fVault->Params().ContainsKey(DatabaseKey)) {
        TMessageService::ErrorBox(TextUnableToConnect());
        EndStation();
        return;
    }
    try {
        fDataModuleMain = std::make_unique<TDataModuleMain>(
            DatabaseSettingsSource(*fVault), fVault->Params()[DatabaseKey].StringParam());
    } catch (...) {
        ReportEscapedError();
        EndStation();
        return;
    }
    try {
        if (!fDataModuleMain->Connect()) {
            EndStation();
            return;
        }
        fDataModuleMain->Close();
    } catch (...) {
        // The station stays: the next search tries the server again.
        ReportEscapedError();
    }
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!fShown) {
        fShown = true;
        Guarded([this] { FormShow(); })();
    }
}

void TFormMain::FormShow()
{
    fCardSendProposal->MaskEditTel->setInputMask(TCardSendProposal::PhoneMask);
    fCardSendProposal->MaskEditTel->clear();
    TranslateForm(this);
    ShowCard(ciStart);
    setWindowTitle(BuildCaption());
    fCardStart->EditOrganizerName->setFocus();
    CheckVersion();
}

void TFormMain::CheckVersion()
{
    if (!fDataModuleMain)
        return;
    quint32 published = 0;
    try {
        published = fDataModuleMain->GetVersionFromBase();
    } catch (const EPollarisError&) {
        // A version that cannot be read offers no update.
    }
    if (published > GetVersion() && TMessageService::Confirm(Translate(52)))
        Update();
}

void TFormMain::Update()
{
    const QString updater = fOptions.ProgramFolder + UpdaterExecutableName;
    if (!QProcess::startDetached(updater, {}))
        throw EFileError(QStringLiteral("Cannot start \"%1\"").arg(updater));
    fEnded = true;
    // Closed once the current event is done, so that no handler runs on a closed form.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFormMain::EndStation()
{
    fEnded = true;
    close();
}

void TFormMain::FormDestroy()
{
    fExamTree.reset();
    // Withdraws a pending application through the data module, which is still alive.
    fTaskManager.reset();
    fExamList->Close();
    fDataModuleMain.reset();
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
    return QStringLiteral("Pollaris %1.%2").arg(version >> 16).arg(version & 0xFFFF);
}

void TFormMain::ShowCard(TCardIndex card)
{
    fCardPanelMain->setCurrentIndex(card);
}

void TFormMain::ClearSearchResult()
{
    fCardStart->LabelSerachResult->clear();
}

void TFormMain::ComboBoxExLanguageSelect(int index)
{
    SetInterfaceLanguage(index);
    RenderViewState().LanguageIndex = InterfaceLanguage();
    TranslateForm(this);
    fPollarisRegistry->SetLanguageIndex(InterfaceLanguage());
}
