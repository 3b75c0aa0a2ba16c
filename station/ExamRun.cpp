#include "ExamRun.h"
#include "AnswerKeys.h"
#include "AdvertView.h"
#include "AnswerPanel.h"
#include "CardIndex.h"
#include "CardWaitExam.h"
#include "CompactAnswers.h"
#include "DateTimeText.h"
#include "ErrorHandler.h"
#include "ExamAccessible.h"
#include "ExamAids.h"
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
#include "QuestionPanels.h"
#include "ResultView.h"
#include "StationLog.h"
#include "StationTexts.h"
#include "VeltranoUtils.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    : c(std::move(context)), fCardView(c.CardExamProcess),
      fAdverts(c.ExamTree, c.PageRenderer, c.CardAdvert),
      fPageBeside(new TFMXForm(&c.CardExamProcess.PagePanel()))
{
    InstallExamAccessibility();
    fPageBeside->setObjectName(QStringLiteral("PageBesideRenderer"));
    fPageBeside->hide();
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

    TCardExamProcess& exam = c.CardExamProcess;
    connect(&exam, &TCardExamProcess::FinishClicked, this,
            Guarded([this] { ButtonFinishExamClick(); }));
    connect(&exam, &TCardExamProcess::RetryUploadClicked, this,
            Guarded([this] { c.Road.RetryUpload(); }));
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
    fCardView.Fill(c.ExamTree, c.Session.Initials);
    StartExamMode();
    // The signals are on disk from the start, not only from the first answer on.
    c.Road.AnswersChanged();
    NextQuestion();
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
    card.SetHeaderVisible(
        DrawTextItem(c.HeaderRenderer, doc->Header().TextItem(), card.HeaderPanel()));
    card.SetFooterVisible(
        DrawTextItem(c.FooterRenderer, doc->Footer().TextItem(), card.FooterPanel()));
    card.SetAnswerOpen(false);
    fPageBeside->hide();
    DrawQuestionPages(c.PageRenderer, *doc, card.PagePanel());
    card.SetFlagChecked(IsFlagged(doc));
    card.FocusTree();
    fAnswerMode = false;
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
        fPageBeside->SetLanguageIndex(InterfaceLanguage());
        if (chosen) {
            fPageBeside->ShowChosenPage(doc, chosen);
            fPageBeside->ViewState().PageJustChosen = false; // no click of it to wait for
        } else {
            fPageBeside->ShowQuestionPages(doc);
        }
        EmbedRenderer(*fPageBeside, card.PagePanel());
        grid = &card.AnswerBesidePanel();
    } else {
        fPageBeside->hide();
    }
    c.PageRenderer.SetPaintObject(&doc);
    c.PageRenderer.SetFormPaintType(doc.Ready() ? fptDocumentAnswerEditMode
                                                : fptDocumentAnswerViewMode);
    EmbedRenderer(c.PageRenderer, *grid);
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
    c.Road.AnswersChanged();
    fCardView.ShowAnswered(c.ExamTree);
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
        c.Road.RequestFinish();
}

// Flags and the finish summary.

bool TExamRun::IsFlagged(const TExamNode* node) const
{
    const auto* doc = dynamic_cast<const TExamDocument*>(node);
    return doc && c.Road.Journal().IsFlagged(doc->GUID().ToString());
}

void TExamRun::ToggleFlag()
{
    auto* doc = dynamic_cast<TExamDocument*>(c.CardExamProcess.FocusedNode());
    if (!doc || c.Tasks.TaskKind() != tkExamProcess)
        return;
    const QString key = doc->GUID().ToString();
    c.Road.ToggleFlag(key);
    c.CardExamProcess.SetFlagChecked(c.Road.Journal().IsFlagged(key));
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
    fCardView.Fill(c.ExamTree, c.Session.Initials);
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
