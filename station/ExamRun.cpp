#include "ExamRun.h"
#include "AnswerKeys.h"
#include "AnswerPanel.h"
#include "ApplicationSecret.h"
#include "BusyCursor.h"
#include "CardWaitExam.h"
#include "CompactAnswers.h"
#include "DateTimeText.h"
#include "ErrorHandler.h"
#include "ExamAccessible.h"
#include "ExamAids.h"
#include "ExamCards.h"
#include "ExamMode.h"
#include "ExamTree.h"
#include "FMXEmbedding.h"
#include "FMXForm.h"
#include "FormGetExamProperties.h"
#include "FormMain.h"
#include "FormWait.h"
#include "MessageService.h"
#include "PollarisError.h"
#include "RenderViewState.h"
#include "ResultActions.h"
#include "ResultTranslate.h"
#include "ServerErrors.h"
#include "StationBackend.h"
#include "StationClock.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScrollArea>
#include <cmath>

namespace {

// Said once when the answers cannot be written to this computer's disk.
QString JournalFailureText()
{
    static const char16_t* const texts[LanguageCount] = {
        u"Your answers could not be saved on this computer! Please tell the exam organizer.",
        u"Cavablarınız bu kompüterdə saxlanıla bilmədi! Zəhmət olmasa, imtahan təşkilatçısına "
        u"bildirin.",
        u"Не удалось сохранить ваши ответы на этом компьютере! Сообщите организатору экзамена.",
        u"Cevaplarınız bu bilgisayara kaydedilemedi! Lütfen sınav organizatörüne bildirin."};
    return QString::fromUtf16(texts[InterfaceLanguage()]);
}

// The files of the run in the data folder (the exam, the waiting answer record) are the
// examinee's alone: owner-only from their first byte, replaced atomically and checked.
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

void Embed(TFMXForm& renderer, QWidget& panel)
{
    // Not mobile, the default cursor, not the organizer's mode.
    constexpr int DefaultCursor = 6;
    EmbedFMXFormInVcl(renderer, panel, false, DefaultCursor, false);
}

} // namespace

TExamRun::TExamRun(TExamRunContext context)
    : c(std::move(context)), fJournal(QString()),
      fPageBeside(new TFMXForm(&c.CardExamProcess.PagePanel()))
{
    InstallExamAccessibility();
    fPageBeside->setObjectName(QStringLiteral("PageBesideRenderer"));
    fPageBeside->hide();
    fMonotonic.start();
    if (c.Window) {
        fExamMode = std::make_unique<TExamMode>(*c.Window, c.ExamModeLocked);
        connect(fExamMode.get(), &TExamMode::FocusLost, this,
                [this] { RecordSignal([](TIntegritySignals& s) { ++s.FocusLost; }); });
        connect(fExamMode.get(), &TExamMode::FocusRegained, this, [this](int seconds) {
            RecordSignal([seconds](TIntegritySignals& s) { s.FocusLostSeconds += seconds; });
        });
        connect(fExamMode.get(), &TExamMode::DisplaysChanged, this,
                [this] { RecordSignal([](TIntegritySignals& s) { ++s.DisplayChanges; }); });
    }
}

TExamRun::~TExamRun() = default;

QString TExamRun::ResumeFile() const
{
    return QDir(c.DataFolder).filePath(QStringLiteral("%1.polsave").arg(c.Session.SEID));
}

QString TExamRun::JournalFile() const
{
    return QDir(c.DataFolder).filePath(QStringLiteral("%1.poljournal").arg(c.Session.SEID));
}

QString TExamRun::PendingUploadFile() const
{
    return QDir(c.DataFolder).filePath(QStringLiteral("%1.polupload").arg(c.Session.SEID));
}

void TExamRun::BindTaskHooks()
{
    TTaskManager& tasks = c.Tasks;
    tasks.SetOnDownloadExam(Guarded<TTaskManager*>([this](TTaskManager*) { DownloadExam(); }));
    tasks.SetOnUpdateWaitExamStartCounter(
        Guarded<TTaskManager*>([this](TTaskManager*) { UpdateWaitExamStartCounter(); }));
    tasks.SetOnUpdateWaitExamStart(
        Guarded<TTaskManager*>([this](TTaskManager*) { UpdateWaitExamStart(); }));
    tasks.SetOnUpdateExamProcessCounter(
        Guarded<TTaskManager*>([this](TTaskManager*) { UpdateExamProcessCounter(); }));
    tasks.SetOnUpdateExamFinished(
        Guarded<TTaskManager*>([this](TTaskManager*) { UpdateExamFinished(); }));

    // The renderers call back into the run.
    c.PageRenderer.SetOnCallBackAnswerEvent(
        Guarded<TFMXForm*>([this](TFMXForm*) { AnswerCallBack(); }));
    const auto keys = [this](TFMXForm*, int& key, QChar&, Qt::KeyboardModifiers shift) {
        // The zoom and contrast keys work on the answer grid and the page as well.
        if (c.Tasks.TaskKind() == tkExamProcess && c.CardExamProcess.ViewKey(key, shift))
            return;
        Guarded([this, key] { KeyCallBack(key); })();
    };
    c.PageRenderer.SetOnCallBackKeyEvent(keys);
    fPageBeside->SetOnCallBackKeyEvent(keys);
    c.PageRenderer.SetOnNextAdvert(Guarded<TFMXForm*>([this](TFMXForm*) { NextAdvert(); }));
    c.PageRenderer.SetOnShowDocument(
        Guarded<TExamDocument*>([this](TExamDocument* doc) { ShowDocument(doc); }));
    connect(&c.CardFinish, &TCardFinish::ResultResized, this,
            Guarded<int>([this](int) { PanelResultResize(); }));
    connect(&c.CardFinish, &TCardFinish::ActionTriggered, this,
            Guarded<int>([this](int index) { ResultActionExecute(index); }));

    TCardExamProcess& exam = c.CardExamProcess;
    connect(&exam, &TCardExamProcess::FinishClicked, this,
            Guarded([this] { ButtonFinishExamClick(); }));
    connect(&exam, &TCardExamProcess::RetryUploadClicked, this, Guarded([this] {
        TBusyCursor busy;
        UploadAnswers();
    }));
    connect(&exam, &TCardExamProcess::AnswerClicked, this,
            Guarded([this] { ButtonAnswerClick(); }));
    connect(&exam, &TCardExamProcess::NextClicked, this, Guarded([this] { NextQuestion(); }));
    connect(&exam, &TCardExamProcess::PrevClicked, this, Guarded([this] { PrevQuestion(); }));
    connect(&exam, &TCardExamProcess::FlagClicked, this, Guarded([this] { ToggleFlag(); }));
    exam.SetFlagQuery([this](const TExamNode* node) { return IsFlagged(node); });
    connect(&exam, &TCardExamProcess::ZoomChanged, this, [this](int percent) {
        for (TFMXForm* renderer :
             {&c.PageRenderer, &c.HeaderRenderer, &c.FooterRenderer, fPageBeside.get()})
            renderer->SetZoom(percent / 100.0);
    });
    connect(&exam, &TCardExamProcess::AnswerLayoutChanged, this, Guarded([this] {
        auto* doc = dynamic_cast<TExamDocument*>(c.CardExamProcess.FocusedNode());
        if (fAnswerMode && doc)
            ShowAnswerPanel(*doc);
    }));
    connect(&exam, &TCardExamProcess::NodeFocused, this,
            Guarded<TExamNode*>([this](TExamNode* node) { ShowQuestion(node); }));
    exam.SetKeyHandler([this](int key) {
        bool handled = false;
        Guarded([this, key, &handled] { handled = FormKeyDown(key); })();
        return handled;
    });
    connect(&c.CardAdvert, &TCardAdvert::NextClicked, this, Guarded([this] { NextAdvert(); }));
    connect(&c.CardAdvert, &TCardAdvert::PrevClicked, this, Guarded([this] { PrevAdvert(); }));
    connect(&c.CardViewQuestion, &TCardViewQuestion::BackClicked, this, Guarded([this] {
        c.ShowCard(ciFinish);
        ShowExamResult();
    }));
}

void TExamRun::TaskAccepted(TTaskKind kind)
{
    switch (kind) {
    case tkDownloadExam:
        c.ShowCard(ciAdvert);
        c.Tasks.SetTaskKind(tkAdvert);
        SetAdvertIndex(0);
        return;
    case tkAdvert:
        c.ShowCard(ciWaitExam);
        c.CardWaitExam.SetCounter(10);
        c.CardWaitExam.ShowCountdown();
        c.Tasks.SetTaskKind(tkWaitExamStart);
        StartExamMode();
        // The exam is saved while the countdown runs, where the examinee waits anyway: for a
        // large exam packing and writing it takes a good part of a second. Until the exam
        // starts there is no answer to lose.
        SaveExamLocally();
        return;
    case tkWaitExamStart:
        c.Tasks.SetTaskKind(tkExamProcess);
        StartExamProcess();
        return;
    case tkExamFinihshed:
        c.Tasks.SetTaskKind(tkNone);
        FinishExam();
        return;
    case tkNone:
    case tkSendProposal:
    case tkExamProcess:
        return;
    }
}

// Download, load, prepare, save.

void TExamRun::DownloadExam()
{
    std::unique_ptr<TFormWait> wait;
    {
        TBusyCursor busy;
        const QString file = QStringLiteral("%1_%2").arg(c.Session.CID).arg(c.Session.EID);
        wait = std::make_unique<TFormWait>(c.Window);
        wait->SetProjectFile(file);
        wait->CompactProgress(Translate(txtDownloadTitle),
                              TranslateFormat(txtDownloadInfo, c.ExamTree.Name()));
        try {
            const QByteArray project = c.Backend().DownloadProject(
                c.Session.SEID, c.Session.Secret, c.Session.CID, c.Session.EID, wait.get());
            // From here on the exam bears the project's name, as the organizer's results and
            // exports of the same record do.
            c.ExamTree.LoadFromStreamZip(project);
            c.ExamTree.MakeMixer();
            c.ExamTree.MakeAnswerable();
            PrepareLoadedExam();
        } catch (const EPollarisError& error) {
            wait.reset();
            // Nothing of a failed download stays in the tree.
            const QString name = c.ExamTree.Name();
            c.ExamTree.Clear(false);
            c.ExamTree.SetName(name);
            ExaminerMode = true;
            qCWarning(lcExamRun) << "The exam could not be loaded:" << error.message();
            // Told once here; the station ends and the exam is not taken further.
            TMessageService::MessageBox(error.message(), QStringLiteral("Error"));
            c.EndStation();
            return;
        }
        wait.reset();
    }
    c.Tasks.SetTaskResult(trAccepted);
}

void TExamRun::PrepareLoadedExam()
{
    // Loading clears the tree and with it the examiner mode: without it the answer panel would
    // show and change the answer key.
    ExaminerMode = true;
    fJournal = TAnswerJournal(JournalFile());
    fJournalWriter = std::make_unique<TJournalWriter>(JournalFile());
    connect(fJournalWriter.get(), &TJournalWriter::Failed, this, &TExamRun::JournalFailed);
    fJournalFailureShown = false;
    fFlags.clear();
    fSignals = TIntegritySignals();
    fSignals.VirtualMachine = VirtualMachineName();
    fSignals.ExamModeOff = !c.ExamModeLocked;
}

void TExamRun::SaveExamLocally()
{
    if (!QDir().mkpath(c.DataFolder))
        throw EFileError(QStringLiteral("Cannot create the folder \"%1\"").arg(c.DataFolder));
    QString error;
    if (!SaveOwnerOnly(ResumeFile(), c.ExamTree.SaveToStreamZip(), error))
        throw EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(ResumeFile(), error));
}

bool TExamRun::LoadSavedExam()
{
    if (!QFile::exists(ResumeFile()))
        return false;
    try {
        c.ExamTree.LoadFromFile(ResumeFile());
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The resume file" << ResumeFile()
                             << "is unreadable:" << error.message();
        ExaminerMode = true;
        return false;
    }
    PrepareLoadedExam();
    const TIntegritySignals found = fSignals;
    if (fJournal.Exists() && !fJournal.Apply(c.ExamTree, &fFlags, &fSignals))
        qCWarning(lcExamRun) << "The answer journal was not applied:" << fJournal.Error();
    // What this start found holds beside what the journal kept.
    if (!found.VirtualMachine.isEmpty())
        fSignals.VirtualMachine = found.VirtualMachine;
    fSignals.ExamModeOff = fSignals.ExamModeOff || found.ExamModeOff;
    return true;
}

bool TExamRun::ResumeSavedExam()
{
    if (!LoadSavedExam())
        return false;
    QByteArray answers;
    if (ReadPendingUpload(answers)) {
        ShowUploadPending();
        return true;
    }
    RecordSignal([](TIntegritySignals& s) { ++s.Resumes; });
    StartExamProcess();
    return true;
}

void TExamRun::WriteJournal()
{
    if (fJournalWriter)
        fJournalWriter->Post(TAnswerJournal::Encode(c.ExamTree, fFlags, fSignals));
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
    if (c.Tasks.TaskKind() == tkExamProcess)
        SaveExamLocally();
}

void TExamRun::FormResize()
{
    if (c.Tasks.TaskKind() == tkAdvert)
        SetAdvertIndex(fAdvertIndex);
}

// Adverts.

void TExamRun::SetAdvertIndex(int value)
{
    if (value < 0)
        return;
    fAdvertIndex = value;
    TBody& adverts = c.ExamTree.ExamAdvert();
    if (value >= adverts.PageCount()) {
        c.Tasks.SetTaskResult(trAccepted);
        return;
    }
    c.ShowCard(ciAdvert);
    TPage& page = *adverts.Pages()[size_t(value)];
    if (page.Items().empty())
        throw EListError(QStringLiteral("List index out of bounds (0)"));
    c.PageRenderer.SetPaintObject(page.Items().front().get());
    c.PageRenderer.SetFormPaintType(fptViewAdvert);
    Embed(c.PageRenderer, c.CardAdvert.PagePanel());
    c.CardAdvert.FocusNext();
}

// Countdown and start.

void TExamRun::UpdateWaitExamStartCounter()
{
    c.CardWaitExam.SetCounter(c.Tasks.Counter());
}

void TExamRun::UpdateWaitExamStart()
{
    c.ShowCard(ciExamProcess);
    c.Tasks.SetTaskResult(trAccepted);
}

void TExamRun::StartExamProcess()
{
    TExamSession& s = c.Session;
    bool finishAtOnce = false;
    ResetTimeWarning();
    try {
        TBusyCursor busy;
        // The server stamps the start (a resumed run keeps it) and counts the time since.
        const IStationBackend::TStart start = c.Backend().Start(s.SEID, s.Secret);
        if (start.State == TApplicationState::Running) {
            s.Initials = start.Initials;
            s.StartDateTime = TStationClock::Now().addSecs(-start.ElapsedSeconds);
            const qint64 elapsed = start.ElapsedSeconds;
            if (elapsed < 0) {
                TMessageService::MessageBox(Translate(txtExamNotStarted));
                c.EndStation();
                return;
            }
            if (elapsed >= qint64(s.Duration) * 60) {
                TMessageService::MessageBox(Translate(txtExamAlreadyEnded));
                c.Tasks.SetTaskKind(tkExamFinihshed);
                finishAtOnce = true;
            } else {
                SetRemaindedTime(qint32(qint64(s.Duration) * 60 - elapsed));
            }
        } else {
            qCWarning(lcExamRun) << "The start of application" << s.SEID
                                 << "was not stored; its state:" << StateLogText(start.State);
            s.Initials.clear();
        }
    } catch (const EConnectError& error) {
        // The server is out of reach: the exam cannot start without its stored start time.
        // The examinee is told and the countdown runs again, after which the start is tried
        // again; the exam stays saved on this computer meanwhile.
        qCWarning(lcExamRun) << "The start of application" << s.SEID
                             << "could not reach the server:" << error.message();
        TMessageService::MessageBox(error.message());
        c.ShowCard(ciWaitExam);
        c.CardWaitExam.SetCounter(10);
        c.CardWaitExam.ShowCountdown();
        c.Tasks.SetTaskKind(tkWaitExamStart);
        return;
    }
    if (s.Initials.isEmpty() || finishAtOnce)
        return;
    c.ShowCard(ciExamProcess);
    c.Tasks.SetTaskKind(tkExamProcess);
    fHeartbeatIn = HeartbeatSeconds;
    FillExamCard();
    StartExamMode();
    // The signals are on disk from the start, not only from the first answer on.
    WriteJournal();
    NextQuestion();
}

// Exam mode and signals.

void TExamRun::StartExamMode()
{
    fClockJumps.Start(QDateTime::currentMSecsSinceEpoch(), fMonotonic.elapsed());
    if (fExamMode)
        fExamMode->Start();
}

void TExamRun::StopExamMode()
{
    if (fExamMode)
        fExamMode->Stop();
}

void TExamRun::RecordSignal(const std::function<void(TIntegritySignals&)>& change)
{
    const TIntegritySignals before = fSignals;
    change(fSignals);
    if (fSignals != before)
        WriteJournal();
}

void TExamRun::CheckSignalsOnTick()
{
    const bool jumped =
        fClockJumps.Check(QDateTime::currentMSecsSinceEpoch(), fMonotonic.elapsed());
    const qint32 otherStarts = TakeOtherStarts(c.DataFolder);
    RecordSignal([jumped, otherStarts](TIntegritySignals& s) {
        s.ClockJumps += jumped ? 1 : 0;
        s.OtherStarts += otherStarts;
    });
}

void TExamRun::SendSignals()
{
    try {
        c.Backend().StoreSignals(c.Session.SEID, c.Session.Secret, fSignals.ToJson());
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The signals of application" << c.Session.SEID
                             << "were not stored:" << error.message();
    }
}

void TExamRun::FillExamCard()
{
    TCardExamProcess& card = c.CardExamProcess;
    card.SetFinished(false, false);
    card.SetExamTaker(TranslateFormat(txtExamTaker, c.Session.Initials));
    card.SetSignalsNotice(Translate(otSignalsRecorded));
    card.SetExam(TranslateFormat(txtExamName, c.ExamTree.Name()));
    card.SetSubject(TranslateFormat(
        txtSubjectName, c.ExamTree.NodeCount() > 0 ? c.ExamTree.Node(0).Name() : QString()));
    SetQuestionsCount(c.ExamTree.DocumentCount());
    UpdateAnsweredCounts();
    card.FillTree(c.ExamTree);
}

void TExamRun::SetRemaindedTime(qint32 value)
{
    fRemaindedTime = value;
    c.CardExamProcess.SetRemainingTime(
        TranslateFormat(txtRemainingTime, TVeltranoUtils::SecondsToClock(value)));
    UpdateTimeWarning(value);
    if (value == 0)
        c.Tasks.SetTaskKind(tkExamFinihshed);
}

void TExamRun::UpdateTimeWarning(qint32 remaining)
{
    TCardExamProcess& card = c.CardExamProcess;
    const int level = TimeWarningLevel(remaining);
    if (level > fWarningLevel) {
        fWarningLevel = level;
        card.SetTimeWarning(level);
        card.ShowNotice(AidText(level == 1 ? aidFiveMinutesLeft : aidOneMinuteLeft));
        fNoticeUntil = remaining - TimeWarningSeconds;
    } else if (fNoticeUntil >= 0 && remaining <= fNoticeUntil) {
        card.ShowNotice(QString());
        fNoticeUntil = -1;
    }
}

void TExamRun::ResetTimeWarning()
{
    fWarningLevel = 0;
    fNoticeUntil = -1;
    c.CardExamProcess.SetTimeWarning(0);
    c.CardExamProcess.ShowNotice(QString());
}

void TExamRun::SetQuestionsCount(qint32 value)
{
    fQuestionsCount = value;
    c.CardExamProcess.SetQuestionsCount(
        TranslateFormat(txtQuestionsCount, c.ExamTree.DocumentCount()));
}

void TExamRun::UpdateAnsweredCounts()
{
    const int answered = c.ExamTree.AnsweredCount();
    c.CardExamProcess.SetAnsweredCounts(
        TranslateFormat(txtAnsweredCount, answered),
        TranslateFormat(txtUnansweredCount, fQuestionsCount - answered));
}

void TExamRun::UpdateExamProcessCounter()
{
    CheckSignalsOnTick();
    SetRemaindedTime(fRemaindedTime - 1);
    if (--fHeartbeatIn <= 0) {
        fHeartbeatIn = HeartbeatSeconds;
        SendHeartbeat();
    }
}

void TExamRun::SendHeartbeat()
{
    TExamSession& s = c.Session;
    // A heartbeat that is lost costs the organizer's view a beat, never the examinee's exam.
    try {
        const TApplicationState state = c.Backend().Heartbeat(
            s.SEID, s.Secret, c.ExamTree.AnsweredCount(), int(fFlags.size()),
            QString::fromUtf8(fSignals.ToJson()));
        if (state != TApplicationState::Running)
            qCWarning(lcExamRun) << "The heartbeat of application" << s.SEID
                                 << "found it no longer running; its state:"
                                 << StateLogText(state);
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The heartbeat of application" << s.SEID
                             << "failed:" << error.message();
    }
}

void TExamRun::UpdateExamFinished()
{
    c.Tasks.SetTaskResult(trAccepted);
}

// The exam card.

void TExamRun::ShowQuestion(TExamNode* node)
{
    auto* doc = dynamic_cast<TExamDocument*>(node);
    if (!doc)
        return;
    TCardExamProcess& card = c.CardExamProcess;
    card.SetQuestionNumber(TranslateFormat(txtQuestionNumber, doc->Name()));
    if (doc->Parent() && doc->Parent() != &c.ExamTree)
        card.SetSubject(TranslateFormat(txtSubjectName, doc->Parent()->Name()));
    bool visible = false;
    DrawColon(c.HeaderRenderer, doc->Header().TextItem(), card.HeaderPanel(), visible);
    card.SetHeaderVisible(visible);
    DrawColon(c.FooterRenderer, doc->Footer().TextItem(), card.FooterPanel(), visible);
    card.SetFooterVisible(visible);
    RenderViewState().CurrentDocument = doc;
    card.SetAnswerOpen(false);
    fPageBeside->hide();
    DrawBody(*doc, card.PagePanel());
    card.SetFlagChecked(IsFlagged(doc));
    card.FocusTree();
    fAnswerMode = false;
}

void TExamRun::DrawColon(TFMXForm& renderer, TTextItem& item, QWidget& panel, bool& visible)
{
    visible = !TVeltranoUtils::TrimControls(item.Text()).isEmpty();
    if (!visible)
        return;
    renderer.SetPaintObject(&item);
    renderer.SetFormPaintType(fptTextItem);
    Embed(renderer, panel);
}

void TExamRun::DrawBody(TExamDocument& doc, QWidget& panel)
{
    c.PageRenderer.ShowQuestionPages(doc);
    Embed(c.PageRenderer, panel);
}

void TExamRun::ButtonAnswerClick()
{
    TExamNode* node = c.CardExamProcess.FocusedNode();
    if (!node)
        return;
    if (fAnswerMode) {
        ShowQuestion(node);
        return;
    }
    if (auto* doc = dynamic_cast<TExamDocument*>(node))
        ShowAnswerPanel(*doc);
}

void TExamRun::ShowAnswerPanel(TExamDocument& doc)
{
    doc.SetEditMode(true);
    TCardExamProcess& card = c.CardExamProcess;
    card.SetAnswerOpen(true);
    QWidget* grid = &card.PagePanel();
    if (card.AnswerBeside()) {
        // The page stays in view, drawn by a renderer of its own; a page chosen in the
        // selector stays chosen.
        const int chosen = c.PageRenderer.ChosenPage(doc) ? c.PageRenderer.ChosenPage(doc)
                           : fPageBeside->isHidden()      ? 0
                                                          : fPageBeside->ChosenPage(doc);
        if (chosen) {
            fPageBeside->ShowChosenPage(doc, chosen);
            RenderViewState().PageJustChosen = false; // no click of it to wait for
        } else {
            fPageBeside->ShowQuestionPages(doc);
        }
        Embed(*fPageBeside, card.PagePanel());
        grid = &card.AnswerBesidePanel();
    } else {
        fPageBeside->hide();
    }
    c.PageRenderer.SetPaintObject(&doc);
    c.PageRenderer.SetFormPaintType(doc.Ready() ? fptDocumentAnswerEditMode
                                                : fptDocumentAnswerViewMode);
    Embed(c.PageRenderer, *grid);
    fAnswerMode = true;
}

void TExamRun::NextQuestion()
{
    if (TExamNode* target = c.CardExamProcess.NextQuestion())
        c.CardExamProcess.FocusNode(target);
}

void TExamRun::PrevQuestion()
{
    if (TExamNode* target = c.CardExamProcess.PrevQuestion())
        c.CardExamProcess.FocusNode(target);
}

bool TExamRun::FormKeyDown(int key)
{
    if (c.Tasks.TaskKind() != tkExamProcess)
        return false;
    if (fAnswerMode && AnswerKey(key))
        return true;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up:
        PrevQuestion();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ButtonAnswerClick();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
        NextQuestion();
        return true;
    case Qt::Key_F:
        ToggleFlag();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // A page longer than its place, by the keyboard.
        TFMXForm& page = fPageBeside->isHidden() ? c.PageRenderer : *fPageBeside;
        return page.ScrollPages(key == Qt::Key_PageDown ? 1 : -1);
    }
    default:
        return false;
    }
}

bool TExamRun::AnswerKey(int key)
{
    // The answer grid's variants by their letter or digit, in the first row: the keyboard's
    // way to answer a question of one row.
    auto* doc = dynamic_cast<TExamDocument*>(c.CardExamProcess.FocusedNode());
    if (!doc || c.PageRenderer.FormPaintType() != fptDocumentAnswerEditMode)
        return false;
    const std::optional<TAnswerPanelKind> kind = AnswerPanelKind(*doc);
    if (!kind || key > 0xffff)
        return false;
    const QString symbols =
        kind->Digits ? QStringLiteral("0123456789.") : QStringLiteral("ABCDEFGHIJK");
    const qsizetype variant = symbols.indexOf(QChar(char16_t(key)));
    if (variant < 0 || variant >= doc->NumberOfVariants())
        return false;
    PressAnswerCell(*doc, int(variant) + 2);
    c.PageRenderer.update();
    AnswerCallBack();
    return true;
}

void TExamRun::AnswerCallBack()
{
    // Written before anything else, so that no answer waits on the screen alone.
    WriteJournal();
    UpdateAnsweredCounts();
    c.CardExamProcess.RefreshMarks();
    c.CardExamProcess.FocusTree();
}

void TExamRun::KeyCallBack(int key)
{
    c.CardExamProcess.FocusTree();
    FormKeyDown(key);
}

void TExamRun::ButtonFinishExamClick()
{
    const QString summary = FinishSummary();
    const bool finish = summary.isEmpty()
                            ? TMessageService::Confirm(Translate(txtFinishEarly))
                            : TMessageService::Confirm(
                                  summary + QStringLiteral("<p><b>%1</b></p>")
                                                .arg(Translate(txtFinishEarly).toHtmlEscaped()),
                                  [this](const QString& link) {
                                      if (link.startsWith(QLatin1StringView("q:")))
                                          GoToQuestion(link.mid(2).toInt());
                                  });
    if (finish)
        c.Tasks.SetTaskKind(tkExamFinihshed);
}

// Flags and the finish summary.

bool TExamRun::IsFlagged(const TExamNode* node) const
{
    const auto* doc = dynamic_cast<const TExamDocument*>(node);
    return doc && !fFlags.isEmpty() && fFlags.contains(doc->GUID().ToString());
}

void TExamRun::ToggleFlag()
{
    auto* doc = dynamic_cast<TExamDocument*>(c.CardExamProcess.FocusedNode());
    if (!doc || c.Tasks.TaskKind() != tkExamProcess)
        return;
    const QString key = doc->GUID().ToString();
    if (!fFlags.remove(key))
        fFlags.insert(key);
    WriteJournal();
    c.CardExamProcess.SetFlagChecked(fFlags.contains(key));
    c.CardExamProcess.RefreshMarks();
}

QString TExamRun::FinishSummary() const
{
    // At most this many links per list; a longer list ends with an ellipsis.
    constexpr int MaxLinks = 60;
    QStringList unanswered;
    QStringList flagged;
    int unansweredCount = 0;
    int flaggedCount = 0;
    int index = 0;
    c.ExamTree.ForEachDocument([&](const TExamDocument& doc) {
        // Numbers start again in every subject: the subject says which question it is.
        const TExamContainer* subject = doc.Parent();
        const QString name = subject && subject != &c.ExamTree
                                 ? subject->Name() + QLatin1Char(' ') + doc.Name()
                                 : doc.Name();
        const QString link =
            QStringLiteral("<a href=\"q:%1\">%2</a>").arg(index++).arg(name.toHtmlEscaped());
        if (TVeltranoUtils::TrimControls(doc.ExaminerAnswer()).isEmpty() &&
            ++unansweredCount <= MaxLinks)
            unanswered << link;
        if (IsFlagged(&doc) && ++flaggedCount <= MaxLinks)
            flagged << link;
    });
    if (unansweredCount == 0 && flaggedCount == 0)
        return QString();
    QString html;
    const auto list = [&html](TAidText title, int count, QStringList links) {
        if (count == 0)
            return;
        if (count > links.size())
            links << QStringLiteral("…");
        html += QStringLiteral("<p>%1 %2</p>")
                    .arg(AidText(title, QString::number(count)).toHtmlEscaped(),
                         links.join(QStringLiteral(", ")));
    };
    list(aidUnansweredList, unansweredCount, unanswered);
    list(aidFlaggedList, flaggedCount, flagged);
    html += QStringLiteral("<p><i>%1</i></p>").arg(AidText(aidLinkHint).toHtmlEscaped());
    return html;
}

void TExamRun::GoToQuestion(int index)
{
    TExamDocument* target = nullptr;
    int i = 0;
    c.ExamTree.ForEachDocument([&](TExamDocument& doc) {
        if (i++ == index)
            target = &doc;
    });
    if (target)
        c.CardExamProcess.FocusNode(target);
}

// Finish and upload.

void TExamRun::FinishExam()
{
    TExamSession& s = c.Session;
    TCompactAnswer params;
    for (;;) {
        params = TFormGetExamProperties::GetProperties(c.ExamTree.ExamProperties(), c.Window);
        if (!params.GUID.IsEmpty())
            break;
        if (TMessageService::Confirm(Translate(txtParametersRequired)))
            continue;
        bool annulled = false;
        {
            TBusyCursor busy;
            annulled = c.Backend().Annul(s.SEID, s.Secret);
        }
        if (annulled) {
            ApplicationSecret::Remove(c.DataFolder, s.SEID);
            c.EndStation();
            return;
        }
    }
    TBusyCursor busy;
    c.Tasks.SetTaskKind(tkNone);
    TExamCompactAnswers answers;
    c.ExamTree.MakeCompactAnswers(answers);
    answers.Answers.insert(0, params);
    s.FinishDateTime = TStationClock::Now();
    // The record waits on disk until it is stored: a failed upload is offered again, also
    // after a restart, and every retry sends the same record.
    if (!WritePendingUpload(answers.SaveToStreamZip()))
        qCWarning(lcExamRun) << "The answer record could not be kept on disk";
    UploadAnswers();
}

bool TExamRun::WritePendingUpload(const QByteArray& answers)
{
    QDir().mkpath(c.DataFolder);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(1) << c.Session.StartDateTime << c.Session.FinishDateTime << answers;
    }
    fPendingAnswers = answers;
    QString error;
    if (SaveOwnerOnly(PendingUploadFile(), bytes, error))
        return true;
    qCWarning(lcExamRun) << "The answer record could not be written to" << PendingUploadFile()
                         << error;
    return false;
}

bool TExamRun::ReadPendingUpload(QByteArray& answers)
{
    QFile file(PendingUploadFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&file);
    quint32 version = 0;
    QDateTime start;
    QDateTime finish;
    in >> version >> start >> finish >> answers;
    if (in.status() != QDataStream::Ok || version != 1 || answers.isEmpty()) {
        qCWarning(lcExamRun) << "The waiting answer record" << PendingUploadFile()
                             << "is unreadable";
        return false;
    }
    c.Session.StartDateTime = start;
    c.Session.FinishDateTime = finish;
    fPendingAnswers = answers;
    return true;
}

void TExamRun::ShowUploadPending()
{
    c.ShowCard(ciExamProcess);
    c.Tasks.SetTaskKind(tkNone);
    FillExamCard();
    ResetTimeWarning();
    c.CardExamProcess.SetRemainingTime(QString());
    c.CardExamProcess.SetFinished(true, true);
}

bool TExamRun::UploadAnswers()
{
    TExamSession& s = c.Session;
    bool ok = false;
    // Sent while the record still runs: the finish closes it.
    SendSignals();
    try {
        ok = c.Backend().Finish(s.SEID, s.Secret, fPendingAnswers);
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The answers of application" << s.SEID
                             << "were not stored:" << error.message();
    }
    if (!ok) {
        TMessageService::MessageBox(Translate(txtCouldNotConnect));
        // The exam card stays, closed for answers, with the way to try again.
        c.ShowCard(ciExamProcess);
        c.CardExamProcess.SetFinished(true, true);
        return false;
    }
    RemoveUploadedFiles();
    StopExamMode();
    c.CardExamProcess.SetFinished(true, false);
    if (s.ShowAutoResult && CanShowExamResult() && MergeReleasedKeys()) {
        TResultHeader& header = c.ExamTree.ResultHeader();
        header.Organizer = s.SelectedOrganizer;
        header.Examiner = s.Initials;
        header.StartDateTime = DateTimeToValue(s.StartDateTime);
        header.FinishDateTime = DateTimeToValue(s.FinishDateTime);
        ShowExamResult();
    } else {
        TMessageService::MessageBox(Translate(txtResultsFromOrganizer));
    }
    return true;
}

bool TExamRun::MergeReleasedKeys()
{
    // The exam came without its answer keys: the server hands them out only now that the
    // answers are stored, for the result sheet, its exports and its print.
    const TExamSession& s = c.Session;
    try {
        const QByteArray keys = c.Backend().AnswerKeys(s.SEID, s.Secret);
        if (keys.isEmpty()) {
            qCWarning(lcExamRun) << "The server released no answer keys for application" << s.SEID;
            return false;
        }
        TAnswerKeys::FromJson(keys).MergeInto(c.ExamTree);
        return true;
    } catch (const EPollarisError& error) {
        qCWarning(lcExamRun) << "The answer keys of application" << s.SEID
                             << "could not be used:" << error.message();
        return false;
    }
}

void TExamRun::RemoveUploadedFiles()
{
    // The result now lives on the server; what stayed here (the exam, the answers, the
    // application's secret) has no use on this computer any more.
    // A write still under way would bring the journal back.
    fJournalWriter.reset();
    for (const QString& file : {ResumeFile(), PendingUploadFile(), JournalFile(),
                                ApplicationSecret::FileName(c.DataFolder, c.Session.SEID)}) {
        if (QFile::exists(file) && !QFile::remove(file))
            qCWarning(lcExamRun) << "The uploaded exam's file" << file << "could not be removed";
    }
}

// Result and question view.

bool TExamRun::CanShowExamResult()
{
    if (TVeltranoUtils::InternetAccess())
        return true;
    TMessageService::MessageBox(Translate(txtResultsNoInternet));
    return false;
}

void TExamRun::ShowExamResult()
{
    c.ShowCard(ciFinish);
    c.PageRenderer.SetPaintObject(&c.ExamTree);
    c.PageRenderer.SetFormPaintType(fptShowResult);
    RenderViewState().LanguageIndex = InterfaceLanguage();
    PanelResultResize();
}

void TExamRun::PanelResultResize()
{
    if (!c.PageRenderer.ResultTree())
        return;
    QWidget& panel = c.CardFinish.ResultPanel();
    // Halves to even, as the sheet's height is rounded everywhere.
    c.CardFinish.SetResultHeight(
        int(std::nearbyint(c.PageRenderer.GetResultHeight(qreal(panel.width())))));
    Embed(c.PageRenderer, panel);
}

void TExamRun::ResultActionExecute(int index)
{
    using TAction = void (*)(const TResultActionContext&);
    static constexpr TAction actions[] = {ActionPrintExecute,      ActionResultPNGExecute,
                                          ActionResultJPGExecute,  ActionResultXMLExecute,
                                          ActionResultJSONExecute, ActionResultToHTMLExecute};
    if (index < 0 || index >= int(std::size(actions)))
        return;
    TResultActionContext context;
    context.Tree = &c.ExamTree;
    context.Language = InterfaceLanguage();
    context.Parent = c.Window;
    context.FormWidth = qreal(c.CardFinish.ResultPanel().width());
    actions[index](context);
}

void TExamRun::ShowDocument(TExamDocument* document)
{
    if (!document)
        return;
    c.ShowCard(ciViewQuestion);
    TCardViewQuestion& card = c.CardViewQuestion;
    const QString subject = document->Parent() ? document->Parent()->Name() : QString();
    // The title in the result texts' language, which follows the interface language.
    QString title = ResultText(rtSubjectQuestionTitle, InterfaceLanguage());
    title.replace(title.indexOf(QLatin1StringView("%s")), 2, subject);
    title.replace(title.indexOf(QLatin1StringView("%s")), 2, document->Name());
    card.SetTitle(title);
    c.PageRenderer.SetPaintObject(document);
    c.PageRenderer.SetFormPaintType(fptViewQuestion);
    bool visible = false;
    DrawColon(c.HeaderRenderer, document->Header().TextItem(), card.HeaderPanel(), visible);
    card.SetHeaderVisible(visible);
    DrawColon(c.FooterRenderer, document->Footer().TextItem(), card.FooterPanel(), visible);
    card.SetFooterVisible(visible);
    DrawBody(*document, card.PagePanel());
}
