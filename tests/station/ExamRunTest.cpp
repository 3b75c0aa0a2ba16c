// The exam run against the real servers: download, adverts, countdown, the exam card answered
// by clicks on the answer grid, the finish with the parameters dialog, the upload and the
// result; resuming, the answer journal, a failed upload, a failed download and the start-time
// rules.
#include "ExamRun.h"
#include "AnswerJournal.h"
#include "AnswerReceipt.h"
#include "ClickLink.h"
#include "CompactAnswers.h"
#include "DateTimeText.h"
#include "ExamCards.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "FormGetExamProperties.h"
#include "OutputDialogs.h"
#include "PageItems.h"
#include "RenderViewState.h"
#include "StationClock.h"
#include "StationFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionSlider>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>

#include "ExamRunFixture.h"

TEST_F(ExamRunTest, FromApplicationToTheUploadedResult)
{
    auto form = CreateForm();
    ApplyAndDownload(*form);
    EXPECT_TRUE(TakeMessages().empty());
    ToFirstQuestion(*form);
    EXPECT_TRUE(QFile::exists(form->Road()->ResumeFile()));
    const qint64 examiner = form->Session().SEID;
    EXPECT_EQ(State(examiner), "p");
    EXPECT_EQ(Text(*form, "LabelExamTaker"), QString("Exam taker: ") + Initials);
    EXPECT_EQ(Text(*form, "LabelRemainingTime"), "Remaining time: 01:30:00");
    EXPECT_EQ(Text(*form, "LabelQuestionsCount"), "Number of questions: 5");
    EXPECT_EQ(Focused(*form), "1");
    EXPECT_EQ(Text(*form, "LabelQuestionNumber"), "Question N: 1");
    EXPECT_FALSE(form->findChild<QWidget*>("PanelHeader")->isHidden());
    Tick(*form, 1);
    EXPECT_EQ(Text(*form, "LabelRemainingTime"), "Remaining time: 01:29:59");

    // Answers by clicks: B on question 1, D on question 4 (the second subject's first).
    ClickVariant(*form, 2);
    EXPECT_EQ(Text(*form, "LabelAnsweredCount"), "Answered: 1");
    EXPECT_EQ(Text(*form, "LabelUnansweredCount"), "Unanswered: 4");
    // Half a minute into the exam the station tells the server its counts and signals.
    Tick(*form, TStationSession::HeartbeatSeconds);
    EXPECT_EQ(fDeployment
                  ->Value("select concat_ws('|', AnsweredCount, FlaggedCount, Signals) "
                          "from QZ_Heartbeats where ExaminerID = ?",
                          {examiner})
                  .toString(),
              "1|0|" + QString::fromUtf8(form->Road()->Journal().Signals().ToJson()));
    SendKey(&Tree(*form), Qt::Key_Down);
    EXPECT_EQ(Focused(*form), "2");
    // A blank header hides its panel.
    EXPECT_TRUE(form->findChild<QWidget*>("PanelHeader")->isHidden());
    // The questions are numbered within their subject: the fourth is the second subject's 1.
    Click(*form, "ButtonNext");
    EXPECT_EQ(Focused(*form), "3");
    Click(*form, "ButtonNext");
    EXPECT_EQ(Focused(*form), "1");
    EXPECT_EQ(Text(*form, "LabelSubject"), "Subject: Geometry");
    ClickVariant(*form, 4);

    // No answer key on the station during the run: its exam has blank keys, in memory and in
    // its resume file, which like the journal is the examinee's alone.
    const auto keysOf = [](const TExamTreeBase& tree) {
        QStringList keys;
        tree.ForEachDocument([&keys](const TExamDocument& doc) { keys << doc.Key(); });
        return keys;
    };
    const QStringList blank(5, QString(5, u' '));
    EXPECT_EQ(keysOf(*form->ExamTree()), blank);
    TExamTreeBase resumed(false);
    LoadResumeFile(resumed, form->Road()->ResumeFile());
    EXPECT_EQ(keysOf(resumed), blank);
    constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const QString& file : {form->Road()->ResumeFile(), form->Road()->JournalFile()}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & others, 0) << file.toStdString();
    }

    Finish(*form, {1, 0});
    EXPECT_EQ(Card(*form), ciFinish);
    EXPECT_EQ(State(examiner), "f");
    const QJsonArray stored = StoredAnswers(examiner);
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[0].toObject()["Answer"].toString(), "1,0");
    QMap<QString, QString> uploaded;
    for (qsizetype i = 1; i < stored.size(); ++i)
        uploaded.insert(stored[i].toObject()["GUID"].toString(),
                        stored[i].toObject()["Answer"].toString());
    EXPECT_EQ(uploaded, TreeAnswers(*form->ExamTree()));
    QStringList answered;
    form->ExamTree()->ForEachDocument(
        [&answered](const TExamDocument& doc) { answered << doc.ExaminerAnswer(); });
    EXPECT_EQ(answered, QStringList({" B   ", "     ", "     ", "   D ", "     "}));
    // The keys the server released after the finish score the sheet: B on the first question
    // is wrong, D on the fourth right.
    EXPECT_EQ(keysOf(*form->ExamTree()),
              QStringList({"A    ", " B   ", "  C  ", "   D ", "    E"}));
    EXPECT_EQ(form->ExamTree()->CorrectCount(), 1);
    EXPECT_EQ(form->ExamTree()->InCorrectCount(), 1);
    // The result card: the sheet as tall as it needs, the outputs ready.
    EXPECT_GT(form->findChild<QWidget*>("PanelResult")->height(), 100);
    for (QAction* action : form->CardFinish()->Actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // With POLLARIS_SCREENSHOT_DIR set, the result card is kept as a person sees it.
    if (const QString folder = qEnvironmentVariable("POLLARIS_SCREENSHOT_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(form->grab().save(QDir(folder).filePath("station-card-result.png")));
    }
    // The scroll bar's handle stands out from its groove, so that the sheet is seen to scroll.
    QScrollBar* bar = form->findChild<QScrollArea*>("ScrollBoxResult")->verticalScrollBar();
    ASSERT_FALSE(bar->isHidden());
    ASSERT_GT(bar->maximum(), 0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const auto part = [&](QStyle::SubControl control) {
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar).center();
    };
    const QImage track = bar->grab().toImage();
    const int handle = track.pixelColor(part(QStyle::SC_ScrollBarSlider)).lightness();
    const int groove = track.pixelColor(part(QStyle::SC_ScrollBarAddPage)).lightness();
    EXPECT_GE(std::abs(handle - groove), 60) << handle << " on " << groove;
    EXPECT_FALSE(QFile::exists(form->Road()->PendingUploadFile()));
    EXPECT_EQ(TakeMessages().size(), 1u); // text 38, answered Yes
}

// What the examinee takes home and what the organizer makes of the stored record are one
// file: the project's exam name, the questions numbered as shuffled on the station, the start
// and the finish in the station's own time zone (the test runs in several zones). Nothing of
// the uploaded exam stays on the station's disk.
TEST_F(ExamRunTest, StationExportEqualsTheOrganizersExportOfTheRecord)
{
    for (const auto& subject : fProject->Nodes())
        static_cast<TExamContainer&>(*subject).SetDoMix(true);
    Publish(*fProject);
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    EXPECT_EQ(Text(*form, "LabelExam"), "Exam: Mathematics");
    ClickVariant(*form, 3);
    Click(*form, "ButtonNext");
    ClickVariant(*form, 1);
    const qint64 examiner = form->Session().SEID;
    fNow = fNow.addSecs(25 * 60 + 7);
    Finish(*form, {1, 0});
    ASSERT_EQ(Card(*form), ciFinish);
    const TResultHeader& header = form->ExamTree()->ResultHeader();
    EXPECT_EQ(DateTimeText(header.StartDateTime), DateTimeText(fNow.addSecs(-(25 * 60 + 7))));
    EXPECT_EQ(DateTimeText(header.FinishDateTime), DateTimeText(fNow));
    for (const QString& file : {form->Road()->ResumeFile(), form->Road()->JournalFile(),
                                form->Road()->PendingUploadFile()})
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();

    const QString stationJson = fDataDir.filePath("station.json");
    OutputDialogs().SaveFileName = [&](QWidget*, const QString&, const QString&) {
        return stationJson;
    };
    form->CardFinish()->Actions()[4]->trigger(); // JSON
    ResetOutputDialogs();

    QFile project(fDataDir.filePath("project.qz"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(fProject->SaveToStreamZip());
    project.close();
    QFile answers(fDataDir.filePath("answers.bin"));
    ASSERT_TRUE(answers.open(QIODevice::WriteOnly));
    answers.write(fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {examiner})
                      .toByteArray());
    answers.close();
    const QString adminJson = fDataDir.filePath("admin.json");
    QProcess admin;
    admin.start(POLLARIS_ADMIN, {"export", project.fileName(), answers.fileName(), "--json",
                                 adminJson, "--organizer", Login, "--examinee", Initials, "--start",
                                 DateTimeText(header.StartDateTime), "--finish",
                                 DateTimeText(header.FinishDateTime)});
    ASSERT_TRUE(admin.waitForFinished(30000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    QFile station(stationJson);
    QFile organizer(adminJson);
    ASSERT_TRUE(station.open(QIODevice::ReadOnly));
    ASSERT_TRUE(organizer.open(QIODevice::ReadOnly));
    const QByteArray stationBytes = station.readAll();
    EXPECT_EQ(stationBytes.toStdString(), organizer.readAll().toStdString());
    EXPECT_TRUE(stationBytes.contains("\"Name\":\"Mathematics\"")) << stationBytes.toStdString();
}

// The examinee's receipt of the stored answers: on the result sheet when the exam shows the
// result, on the exam card (and in the closing message) when it does not; either way the one
// `results --verify` checks against the stored row.
TEST_F(ExamRunTest, ReceiptOfTheStoredAnswersIsShown)
{
    for (const bool showResult : {true, false}) {
        SCOPED_TRACE(showResult ? "with the result sheet" : "result hidden");
        fDeployment->Exec("update QZ_Exams set AutoResult = ? where ID = ?",
                          {QString(showResult ? "Y" : "N"), fExam});
        auto form = CreateForm();
        ApplyAndDownload(*form);
        ToFirstQuestion(*form);
        ClickVariant(*form, 1);
        const qint64 examiner = form->Session().SEID;
        EXPECT_TRUE(form->CardExamProcess()->Receipt().isEmpty());
        Finish(*form, {0, 0});
        ASSERT_EQ(State(examiner), "f");
        const TAnswerReceipt stored = TAnswerReceipt::FromStored(
            examiner,
            fDeployment
                ->Value("select sha2(Answers, 256) from QZ_Examiners where ID = ?", {examiner})
                .toString(),
            fDeployment
                ->Value("select date_format(FinishDateTime, '%Y-%m-%d %H:%i:%s') from "
                        "QZ_Examiners where ID = ?",
                        {examiner})
                .toString());
        ASSERT_FALSE(stored.IsEmpty());
        // The station committed to exactly the bytes it stored, before they were stored.
        EXPECT_EQ(fDeployment
                      ->Value("select Commitment = sha2(Answers, 256) and CommitmentDateTime <= "
                              "FinishDateTime and Late = 0 from QZ_Examiners where ID = ?",
                              {examiner})
                      .toInt(),
                  1);
        const QString card = form->CardExamProcess()->Receipt();
        EXPECT_TRUE(card.contains(stored.Text())) << card.toStdString();
        EXPECT_TRUE(card.contains(stored.Finish)) << card.toStdString();
        const auto messages = TakeMessages();
        if (showResult) {
            ASSERT_EQ(Card(*form), ciFinish);
            const TResultHeader& header = form->ExamTree()->ResultHeader();
            EXPECT_EQ(header.Receipt, stored.Text());
            EXPECT_EQ(header.ReceiptFinish, stored.Finish);
            KeepScreenshot(form->grab().toImage(), "station-result-receipt");
        } else {
            EXPECT_EQ(Card(*form), ciExamProcess);
            ASSERT_FALSE(messages.empty());
            EXPECT_TRUE(messages.back().Text.contains(stored.Text()))
                << messages.back().Text.toStdString();
            KeepScreenshot(form->grab().toImage(), "station-stored-receipt");
        }
        form.reset();
        fDeployment->Exec("delete from QZ_Examiners");
    }
}

TEST_F(ExamRunTest, ProjectSwappedOnTheFileStoreIsNotLoaded)
{
    const QString database = fDeployment->Database();
    const auto key = [&](const char* column) {
        return ExamSeal::KeyFromText(
            fDeployment->Value(QStringLiteral("select %1 from QZ_ExamSeals where ExamID = ?")
                                   .arg(QLatin1String(column)),
                               {fExam})
                .toString());
    };
    QFile file(PublishedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray published = file.readAll();
    file.close();
    const QByteArray other = MakeProject(1, 1, 1)->SaveToStreamZip();
    QByteArray flipped = published;
    flipped[flipped.size() - 5] = char(flipped[flipped.size() - 5] ^ 1);
    struct TCase
    {
        const char* Name;
        QByteArray File;
        const char* Told;
        bool Adverts; // the adverts open: the project is refused at the start
    };
    // Another project under the exam's own keys (only who holds them could seal it), a project
    // published before exams were sealed, a sealed file with one byte changed.
    for (const TCase& c :
         {TCase{"another project", ExamSeal::Seal({ExamSeal::Open(published, 0, key("AdvertKey")), other},
                                                  {key("AdvertKey"), key("SealKey")}),
                "does not match the published one", true},
          TCase{"not sealed", other, "publish it again", false},
          TCase{"damaged", flipped, "damaged", true}}) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.File);
        file.close();
        auto form = CreateForm();
        ApplyAndDownload(*form);
        if (c.Adverts) {
            EXPECT_TRUE(TakeMessages().empty());
            ToFirstQuestion(*form, false);
        }
        const std::vector<TShownMessage> messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Text.contains(c.Told)) << messages[0].Text.toStdString();
        EXPECT_EQ(messages[0].Caption, "Error");
        EXPECT_TRUE(form->Ended());
        EXPECT_EQ(form->ExamTree()->NodeCount(), 0);
        EXPECT_FALSE(QFile::exists(form->Road()->ResumeFile()));
        form.reset();
        fDeployment->Exec("delete from QZ_Examiners");
    }
}

namespace {

// The first run of an exam, left mid-exam with question 1 answered B: the window closed (the
// exam saved) or the station gone without closing (only the journal holds the answer).
class ExamResumeTest : public ExamRunTest
{
protected:
    void LeaveMidExam(bool closeWindow)
    {
        auto form = CreateForm();
        ApplyAndDownload(*form);
        ToFirstQuestion(*form);
        ClickVariant(*form, 2);
        fExaminer = form->Session().SEID;
        if (closeWindow)
            form->close();
        form.reset();
        TakeMessages();
    }

    // The run started this many seconds ago by the server's clock, which the station counts by.
    void StartedAgo(qint64 seconds)
    {
        fDeployment->Exec("update QZ_Examiners set StartDateTime = now(3) - interval ? second "
                          "where ID = ?",
                          {seconds, fExaminer});
    }

    // A new station, the same application again: state "p" resumes the exam.
    std::unique_ptr<TFormMain> Reapply()
    {
        auto form = CreateForm();
        OpenProposal(*form, false);
        Propose(*form, fTicket);
        return form;
    }

    QStringList Answers(TFormMain& form)
    {
        QStringList answers;
        form.ExamTree()->ForEachDocument(
            [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
        return answers;
    }

    qint64 fExaminer = 0;
};

} // namespace

TEST_F(ExamResumeTest, ResumesWithTheAnswersAndTheStoredStart)
{
    for (const bool closeWindow : {true, false}) {
        SCOPED_TRACE(closeWindow ? "window closed" : "station gone without closing");
        LeaveMidExam(closeWindow);
        StartedAgo(10 * 60);
        auto form = Reapply();
        ASSERT_EQ(Card(*form), ciExamProcess);
        EXPECT_EQ(form->Session().SEID, fExaminer);
        EXPECT_EQ(State(fExaminer), "p");
        // 80 minutes left, less the seconds the restart took on a busy machine.
        EXPECT_LE(form->Road()->RemainingSeconds(), 80 * 60);
        EXPECT_GE(form->Road()->RemainingSeconds(), 80 * 60 - 5);
        EXPECT_EQ(Answers(*form), QStringList({" B   ", "     ", "     ", "     ", "     "}));
        EXPECT_EQ(Text(*form, "LabelAnsweredCount"), "Answered: 1");
        // Answers go on after the resume.
        Click(*form, "ButtonNext");
        ClickVariant(*form, 3);
        EXPECT_EQ(Answers(*form)[1], "  C  ");
        Finish(*form, {0, 1});
        EXPECT_EQ(State(fExaminer), "f");
        // The next round starts from a fresh application.
        fDeployment->Exec("delete from QZ_Examiners");
        fNow = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0, 0));
        TakeMessages();
    }
}

TEST_F(ExamResumeTest, StoredStartDecidesTheRemainingTime)
{
    struct TCase
    {
        const char* Name;
        qint64 SecondsSinceStart;
        const char* Message; // shown at the start, if any
        bool Ended;
        bool Finishes;
    };
    // The exam lasts 30 minutes here.
    const TCase cases[] = {
        {"started 40 minutes ago", 40 * 60, "The exam you chose has already ended for you!", false,
         true},
        {"starts in 5 minutes", -5 * 60, "The exam has not started yet!", true, false},
        {"a few seconds left", 30 * 60 - 5, nullptr, false, true},
    };
    fDeployment->Exec("update QZ_Exams set Duration = 1800 where ID = ?", {fExam});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        LeaveMidExam(true);
        StartedAgo(c.SecondsSinceStart);
        auto form = Reapply();
        const auto messages = TakeMessages();
        if (c.Message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].Text, c.Message);
        } else {
            EXPECT_TRUE(messages.empty());
            const qint32 left = form->Road()->RemainingSeconds();
            EXPECT_GT(left, 0);
            EXPECT_LE(left, 5);
            Tick(*form, left); // the time runs out
        }
        EXPECT_EQ(form->Ended(), c.Ended);
        if (c.Finishes) {
            ASSERT_EQ(form->TaskManager()->TaskKind(), tkExamFinihshed);
            AnswerParametersDialog({1, 1});
            Tick(*form, 2);
            EXPECT_EQ(State(fExaminer), "f");
            // Whatever the tree held is stored.
            const QJsonArray stored = StoredAnswers(fExaminer);
            ASSERT_EQ(stored.size(), 6);
            EXPECT_EQ(stored[0].toObject()["Answer"].toString(), "1,1");
        } else {
            EXPECT_EQ(State(fExaminer), "p");
        }
        fDeployment->Exec("delete from QZ_Examiners");
        fNow = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0, 0));
        TakeMessages();
    }
}

TEST_F(ExamResumeTest, FailedUploadIsKeptAndOfferedAgain)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "offered after a restart" : "retried on the same card");
        auto form = CreateForm();
        ApplyAndDownload(*form);
        ToFirstQuestion(*form);
        ClickVariant(*form, 5);
        const qint64 examiner = form->Session().SEID;
        // The database refuses the finish as an unreachable server would.
        fDeployment->Exec("create trigger RefuseFinish before update on QZ_Examiners for each row "
                          "begin if NEW.State = 'f' then signal sqlstate '45000' set "
                          "message_text = 'down'; end if; end");
        Finish(*form, {0, 0});
        auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].Text, "Could not connect to network!");
        EXPECT_EQ(Card(*form), ciExamProcess);
        EXPECT_EQ(form->TaskManager()->TaskKind(), tkNone);
        EXPECT_TRUE(form->CardExamProcess()->UploadPending());
        EXPECT_TRUE(QFile::exists(form->Road()->PendingUploadFile()));
        Click(*form, "ButtonRetryUpload"); // still refused: offered again
        EXPECT_EQ(TakeMessages().size(), 1u);
        EXPECT_TRUE(form->CardExamProcess()->UploadPending());
        EXPECT_EQ(State(examiner), "p");
        fDeployment->Exec("drop trigger RefuseFinish");
        if (restart) {
            form.reset();
            form = CreateForm();
            OpenProposal(*form, false);
            Propose(*form, fTicket);
            ASSERT_EQ(Card(*form), ciExamProcess);
            ASSERT_TRUE(form->CardExamProcess()->UploadPending());
        }
        Click(*form, "ButtonRetryUpload");
        EXPECT_EQ(Card(*form), ciFinish);
        EXPECT_EQ(State(examiner), "f");
        EXPECT_EQ(Count("QZ_Examiners", "EID = ?", {fExam}), 1);
        const QJsonArray stored = StoredAnswers(examiner);
        ASSERT_EQ(stored.size(), 6);
        EXPECT_EQ(stored[0].toObject()["Answer"].toString(), "0,0");
        EXPECT_EQ(Answers(*form)[0], "    E");
        EXPECT_FALSE(QFile::exists(form->Road()->PendingUploadFile()));
        form.reset();
        fDeployment->Exec("delete from QZ_Examiners");
        TakeMessages();
    }
}

TEST_F(ExamResumeTest, FilesOfAnUploadStoredJustBeforeAKillAreRemovedAtTheNextApplication)
{
    LeaveMidExam(false);
    // The upload reached the server, then the station went down before it tidied up.
    fDeployment->Exec("update QZ_Examiners set State = 'f' where ID = ?", {fExaminer});
    QDir data(fDataDir.path());
    const QString own = QString::number(fExaminer);
    const QString other = QString::number(fExaminer + 1000);
    for (const QString& name : {own + ".polupload", other + ".polsave", other + ".poljournal"}) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(data.exists(own + ".polsave"));
    ASSERT_TRUE(data.exists(own + ".poljournal"));
    auto form = Reapply();
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "The exam you chose has already ended for you!");
    QStringList left = data.entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({other + ".poljournal", other + ".polsave"}));
}

TEST_F(ExamRunTest, FailedDownloadLoadsNothingAndEndsTheStation)
{
    struct TCase
    {
        const char* Name;
        bool FtpReachable;
        bool Damaged;
    };
    for (const TCase& c :
         {TCase{"file store down", false, false}, TCase{"damaged project", true, true}}) {
        SCOPED_TRACE(c.Name);
        if (c.Damaged) {
            const QString file = FtpRoot() + FtpFolder() +
                                 QStringLiteral("/QZ_EXAMS/%1_%2").arg(fOrganizer).arg(fExam);
            QFile project(file);
            ASSERT_TRUE(project.open(QIODevice::ReadWrite));
            const QByteArray bytes = project.readAll();
            project.resize(0);
            project.seek(0);
            project.write(bytes.left(bytes.size() / 2));
        }
        auto form = CreateForm(true, true, c.FtpReachable);
        ApplyAndDownload(*form);
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u); // told once
        EXPECT_EQ(messages[0].Caption, "Error");
        EXPECT_FALSE(messages[0].Text.isEmpty());
        EXPECT_TRUE(form->Ended());
        EXPECT_EQ(form->ExamTree()->NodeCount(), 0);
        EXPECT_FALSE(QFile::exists(form->Road()->ResumeFile()));
        EXPECT_EQ(form->TaskManager()->TaskKind(), tkDownloadExam);
        EXPECT_FALSE(form->TaskManager()->TimerActive());
        form.reset();
        fDeployment->Exec("delete from QZ_Examiners");
    }
}

TEST_F(ExamRunTest, KeysMoveThroughTheQuestions)
{
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    QTreeWidget* tree = &Tree(*form);
    // key, then the focused question as subject/name, and whether the answer grid shows
    struct TStep
    {
        int Key;
        const char* Focused;
        bool AnswerMode;
    };
    const TStep steps[] = {
        {Qt::Key_Left, "Algebra/1", false},   // nothing before the first question
        {Qt::Key_Up, "Algebra/1", false},     //
        {Qt::Key_Return, "Algebra/1", true},  // the answer grid
        {Qt::Key_Return, "Algebra/1", false}, // the page again
        {Qt::Key_Right, "Algebra/2", false},  //
        {Qt::Key_Space, "Algebra/3", false},  //
        {Qt::Key_Down, "Geometry/1", false},  // on into the next subject
        {Qt::Key_Backspace, "Algebra/3", false},
        {Qt::Key_Right, "Geometry/1", false},
        {Qt::Key_Right, "Geometry/2", false},
        {Qt::Key_Right, "Geometry/2", false}, // nothing after the last question
        {Qt::Key_A, "Geometry/2", false},     // other keys do nothing
    };
    for (const TStep& step : steps) {
        SendKey(tree, step.Key);
        const QTreeWidgetItem* item = tree->currentItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->parent()->text(0) + "/" + item->text(0), step.Focused) << step.Key;
        EXPECT_EQ(form->ExamRun()->ExamCard().AnswerMode(), step.AnswerMode) << step.Key;
        // The second question of a subject has a text page, drawn as text; the others pictures.
        if (!step.AnswerMode) {
            EXPECT_EQ(Renderer(*form).FormPaintType(),
                      QString(step.Focused).endsWith("/2") ? fptTextItem : fptSingleImage)
                << step.Focused;
        }
    }
    // The answer grid's keys go the same way.
    SendKey(tree, Qt::Key_Return);
    SendKey(&Renderer(*form), Qt::Key_Left);
    EXPECT_EQ(tree->currentItem()->text(0), "1");
    EXPECT_FALSE(form->ExamRun()->ExamCard().AnswerMode());
}

TEST_F(ExamRunTest, ParametersDialogCancelledThenAnnulled)
{
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    const qint64 examiner = form->Session().SEID;
    fConfirmAnswers = {true, true, false}; // finish early; re-enter: Yes, then No
    Click(*form, "ButtonFinishExam");
    // Every dialog cancelled: Yes brings the dialog back, No annuls.
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<TFormGetExamProperties*>(QApplication::activeModalWidget()))
            dialog->findChild<QAbstractButton*>("ButtonCancel")->click();
    });
    canceller.start(5);
    Tick(*form, 2);
    canceller.stop();
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[1].Text.startsWith(
        "You cannot finish the exam without entering the exam parameters!"));
    EXPECT_TRUE(form->Ended());
    EXPECT_EQ(
        fDeployment->Value("select Annulled from QZ_Examiners where ID = ?", {examiner}).toInt(),
        1);
    EXPECT_TRUE(
        fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {examiner}).isNull());
}

TEST_F(ExamRunTest, ParametersAnswer)
{
    TExamProperties none;
    const TCompactAnswer empty = TFormGetExamProperties::GetProperties(none, nullptr);
    EXPECT_EQ(empty.Answer, "#");
    EXPECT_FALSE(empty.GUID.IsEmpty());

    TExamProperties three;
    for (const char* name : {"Variant", "Group", "Language"})
        three.Add(name).Strings() << "first"
                                  << "second";
    TFormGetExamProperties dialog(three, nullptr);
    const auto combos = dialog.findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 3);
    for (QComboBox* combo : combos)
        EXPECT_EQ(combo->currentIndex(), -1);
    dialog.findChild<QComboBox*>("ComboProperty0")->setCurrentIndex(0);
    dialog.findChild<QComboBox*>("ComboProperty2")->setCurrentIndex(0);
    EXPECT_EQ(dialog.Answer(), "0,-1,0");
    EXPECT_EQ(dialog.windowTitle(), "Enter your exam parameters");

    // Few or many parameters: every list lies wholly in view across, and the box scrolls only
    // down.
    for (const int count : {3, 12}) {
        TExamProperties many;
        for (int i = 0; i < count; ++i)
            many.Add(QStringLiteral("Parameter %1").arg(i)).Strings() << "first";
        TFormGetExamProperties shown(many, nullptr);
        shown.show();
        QApplication::processEvents();
        auto* scroll = shown.findChild<QScrollArea*>("ScrollBox");
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << count;
        EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), count > 8) << count;
        for (QComboBox* combo : shown.findChildren<QComboBox*>()) {
            const QRect inView(combo->mapTo(scroll->viewport(), QPoint()), combo->size());
            EXPECT_GE(inView.left(), 0) << count;
            EXPECT_LE(inView.right(), scroll->viewport()->width()) << count;
            EXPECT_GE(combo->width(), 400) << count;
        }
    }
}

// The child's half of StationKilledMidExamLosesNothing: a station of its own reaches the exam,
// answers two questions, reports them and waits to be killed.
TEST_F(ExamRunTest, DISABLED_ChildAnswersAndWaitsToBeKilled)
{
    const QString report = qEnvironmentVariable("POLLARIS_CHILD_REPORT");
    if (report.isEmpty())
        GTEST_SKIP() << "run by StationKilledMidExamLosesNothing";
    fDataFolder = qEnvironmentVariable("POLLARIS_CHILD_DATA");
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    ClickVariant(*form, 2);
    Click(*form, "ButtonNext");
    ClickVariant(*form, 3);
    // The answers are acknowledged once the journal's writer has them on the disk; the kill
    // comes right after.
    ASSERT_TRUE(form->Road()->Journal().Writer()->Flush());
    QStringList answers;
    form->ExamTree()->ForEachDocument(
        [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
    QSaveFile out(report);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        (QStringList{fDeployment->Database(), QString::number(form->Session().SEID)} + answers)
            .join(u'|')
            .toUtf8());
    ASSERT_TRUE(out.flush() && out.commit());
    for (int i = 0; i < 6000; ++i) { // killed long before this ends
        QApplication::processEvents();
        QThread::msleep(10);
    }
    FAIL() << "not killed";
}

TEST_F(ExamRunTest, StationKilledMidExamLosesNothing)
{
    QTemporaryDir shared;
    const QString report = shared.filePath("report");
    const QString data = shared.filePath("data");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POLLARIS_CHILD_REPORT", report);
    env.insert("POLLARIS_CHILD_DATA", data);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ExamRunTest.DISABLED_ChildAnswersAndWaitsToBeKilled",
                 "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    for (int i = 0; i < 1200 && !QFile::exists(report) && child.state() == QProcess::Running; ++i)
        child.waitForFinished(100);
    ASSERT_TRUE(QFile::exists(report)) << child.readAllStandardOutput().toStdString();
    ASSERT_EQ(child.state(), QProcess::Running);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    QFile in(report);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromUtf8(in.readAll()).split(u'|');
    ASSERT_EQ(fields.size(), 7);
    // What a restarted station resumes from: the exam saved (sealed) at the start, then the
    // journal written at every answer.
    TExamTreeBase resumed(false);
    LoadResumeFile(resumed, QDir(data).filePath(fields[1] + ".polsave"), fields[0]);
    TAnswerJournal journal(QDir(data).filePath(fields[1] + ".poljournal"));
    ASSERT_TRUE(journal.Apply(resumed)) << journal.Error().toStdString();
    QStringList answers;
    resumed.ForEachDocument(
        [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
    EXPECT_EQ(answers, fields.mid(2));
    EXPECT_EQ(answers.mid(0, 2), QStringList({" B   ", "  C  "}));
    // The child's deployment outlived it; it goes with this test.
    fDeployment->Exec(QStringLiteral("drop database if exists `%1`").arg(fields[0]));
    QDir(FtpRoot() + "/" + fields[0]).removeRecursively();
}

// Time warnings, flags for review and the finish summary.

namespace {

TCardExamProcess& ExamCard(TFormMain& form)
{
    return *form.findChild<TCardExamProcess*>("CardExamProcess");
}

} // namespace

TEST_F(ExamResumeTest, TimeWarningsAtFiveMinutesAndAtOneMinute)
{
    const QString five = "5 minutes left. Check your answers.";
    const QString one = "1 minute left!";
    fDeployment->Exec("update QZ_Exams set Duration = 1800 where ID = ?", {fExam});
    LeaveMidExam(true);
    StartedAgo(30 * 60 - 310);
    auto form = Reapply();
    TCardExamProcess& card = ExamCard(*form);
    // remaining seconds → warning level and the notice on the screen
    struct TStep
    {
        qint32 Remaining;
        int Level;
        QString Notice;
    };
    const TStep steps[] = {
        {302, 0, ""},   //
        {301, 0, ""},   //
        {300, 1, five}, //
        {281, 1, five}, // still shown
        {280, 1, ""},   // taken down by itself
        {61, 1, ""},    //
        {60, 2, one},   //
    };
    for (const TStep& step : steps) {
        // The workflow's ticks, some of which poll instead of counting down.
        for (int guard = 0; form->Road()->RemainingSeconds() > step.Remaining && guard < 400;
             ++guard)
            Tick(*form, 1);
        SCOPED_TRACE(step.Remaining);
        ASSERT_EQ(form->Road()->RemainingSeconds(), step.Remaining);
        EXPECT_EQ(card.TimeWarning(), step.Level);
        EXPECT_EQ(card.Notice(), step.Notice);
        // The examinee is never stopped by a box.
        EXPECT_TRUE(TakeMessages().empty());
        if (step.Remaining == 300) {
            form->resize(1280, 760);
            KeepScreenshot(form->grab().toImage(), "station-time-warning");
        }
    }
    EXPECT_EQ(Text(*form, "LabelRemainingTime"), "Remaining time: 00:01:00");
    EXPECT_TRUE(form->findChild<QWidget*>("LabelRemainingTime")->styleSheet().contains("color"));
    form.reset();

    // Resumed in the last minute: the last warning at once.
    StartedAgo(30 * 60 - 45);
    auto resumed = Reapply();
    EXPECT_EQ(ExamCard(*resumed).TimeWarning(), 2);
    EXPECT_EQ(ExamCard(*resumed).Notice(), one);
}

TEST_F(ExamResumeTest, FlagsSurviveAResumeAndTheFinishSummaryLeadsBack)
{
    {
        auto form = CreateForm();
        ApplyAndDownload(*form);
        ToFirstQuestion(*form);
        ClickVariant(*form, 2); // question 1 answered
        QTreeWidget* tree = &Tree(*form);
        SendKey(tree, Qt::Key_F); // question 1 flagged by its key
        Click(*form, "ButtonNext");
        Click(*form, "ButtonFlag"); // question 2 by the button
        SendKey(tree, Qt::Key_Right);
        SendKey(tree, Qt::Key_F);
        SendKey(tree, Qt::Key_F); // question 3 flagged and unflagged
        EXPECT_EQ(form->Road()->Journal().Flags().size(), 2);
        fExaminer = form->Session().SEID;
        form.reset(); // gone without closing: only the journal knows
        TakeMessages();
    }
    StartedAgo(60);
    auto form = Reapply();
    ASSERT_EQ(Card(*form), ciExamProcess);
    QTreeWidget& tree = Tree(*form);
    const QTreeWidgetItem* algebra = tree.topLevelItem(0)->child(0);
    const QStringList states = {"answered, flagged", "not answered, flagged", "not answered"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(algebra->child(i)->data(0, Qt::AccessibleDescriptionRole).toString(), states[i]);
    EXPECT_TRUE(form->findChild<QAbstractButton*>("ButtonFlag")->isChecked()); // on question 1

    // The finish confirmation lists what is open; answered No, nothing ends.
    Click(*form, "ButtonFinishExam");
    auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    const QString text = messages[0].Text;
    EXPECT_TRUE(text.contains("Unanswered questions (4): <a href=\"q:1\">Algebra 2</a>, "
                              "<a href=\"q:2\">Algebra 3</a>, <a href=\"q:3\">Geometry 1</a>, "
                              "<a href=\"q:4\">Geometry 2</a>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Flagged for review (2): <a href=\"q:0\">Algebra 1</a>, "
                              "<a href=\"q:1\">Algebra 2</a>"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("finish the exam early?"));
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkExamProcess);
    ASSERT_TRUE(messages[0].OnLink);
    messages[0].OnLink("q:3");
    EXPECT_EQ(tree.currentItem()->parent()->text(0) + "/" + Focused(*form), "Geometry/1");

    // The real box: choosing a link closes it and goes to the question.
    form->resize(1280, 760);
    form->activateWindow();
    TMessageService::SetAnswerer({});
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, window = form.get()] {
        auto* box = QApplication::activeModalWidget();
        if (!box || box->objectName() != "LinkConfirmBox")
            return;
        timer->stop();
        timer->deleteLater();
        // The flagged tree with the summary over it.
        {
            QImage image = window->grab().toImage();
            const QImage summary = box->grab().toImage();
            QPainter painter(&image);
            painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
            painter.drawImage((image.width() - summary.width()) / 2,
                              (image.height() - summary.height()) / 2, summary);
            painter.end();
            KeepScreenshot(image, "station-flags-finish-summary");
        }
        EXPECT_TRUE(ClickLink(*box->findChild<QLabel*>("qt_msgbox_label"), "q:1"));
    });
    timer->start();
    Click(*form, "ButtonFinishExam");
    TMessageService::SetAnswerer([this](const TShownMessage& message) {
        fMessages.push_back(message);
        return false;
    });
    EXPECT_EQ(tree.currentItem()->parent()->text(0) + "/" + Focused(*form), "Algebra/2");
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkExamProcess);
}

TEST_F(ExamRunTest, ZoomEnlargesThePageButTheAnswerGridFitsAndHighContrastSwitches)
{
    auto form = CreateForm();
    form->resize(1280, 760);
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    Click(*form, "ButtonAnswer");
    TCardExamProcess& card = ExamCard(*form);
    QTreeWidget* tree = &Tree(*form);
    const auto cellSide = [&form] {
        QApplication::processEvents();
        Renderer(*form).grab();
        const auto& cells = Renderer(*form).ViewState().AnswerCellRects;
        return cells.size() > 1 ? cells[1].width() : 0.0;
    };
    const qreal normal = cellSide();
    ASSERT_GT(normal, 0);
    // key and the zoom after it; the page's renderers follow, the grid keeps filling its place
    struct TStep
    {
        int Key;
        int Zoom;
    };
    const TStep steps[] = {
        {Qt::Key_Plus, 125},  {Qt::Key_Equal, 150}, {Qt::Key_Plus, 175},
        {Qt::Key_Plus, 200},  {Qt::Key_Plus, 200}, // no further
        {Qt::Key_Minus, 175}, {Qt::Key_0, 100},     {Qt::Key_Minus, 100},
    };
    for (const TStep& step : steps) {
        SendControlKey(tree, step.Key);
        EXPECT_EQ(card.Zoom(), step.Zoom) << step.Key;
        EXPECT_EQ(form->findChild<TFMXForm*>("HeaderRenderer")->Zoom(), step.Zoom / 100.0);
        EXPECT_NEAR(cellSide(), normal, 0.5) << step.Key;
    }
    // The same keys on the answer grid itself; the grid stays open.
    SendControlKey(&Renderer(*form), Qt::Key_Plus);
    SendControlKey(&Renderer(*form), Qt::Key_Plus);
    EXPECT_EQ(card.Zoom(), 150);
    EXPECT_TRUE(form->ExamRun()->ExamCard().AnswerMode());
    // Plain keys still move through the questions.
    EXPECT_EQ(Focused(*form), "1");

    SendControlKey(tree, Qt::Key_H);
    EXPECT_TRUE(card.HighContrast());
    EXPECT_TRUE(card.styleSheet().contains("background: black"));
    KeepScreenshot(form->grab().toImage(), "station-zoom-high-contrast");
    SendControlKey(tree, Qt::Key_H);
    EXPECT_FALSE(card.HighContrast());
    EXPECT_TRUE(card.styleSheet().isEmpty());
}

TEST_F(ExamRunTest, AnswerCellsSpeakThroughQAccessible)
{
    auto form = CreateForm();
    ApplyAndDownload(*form);
    ToFirstQuestion(*form);
    TFMXForm& renderer = Renderer(*form);
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&renderer);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->childCount(), 0); // the question's page, not the grid
    Click(*form, "ButtonAnswer");
    renderer.grab();
    EXPECT_EQ(grid->role(), QAccessible::Table);
    EXPECT_EQ(grid->text(QAccessible::Name), "Answer grid");
    const QStringList names = {
        "Clear the answer of row 1", "Answer A", "Answer B", "Answer C", "Answer D", "Answer E"};
    ASSERT_EQ(grid->childCount(), names.size());
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* cell = grid->child(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), names[i]);
        EXPECT_EQ(cell->role(), i == 0 ? QAccessible::Button : QAccessible::CheckBox);
        EXPECT_FALSE(cell->state().checked);
        EXPECT_EQ(grid->indexOfChild(cell), i);
        EXPECT_EQ(grid->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    }
    // Pressing "Answer C" through its action is a click on the cell.
    QAccessibleInterface* c = grid->child(3);
    ASSERT_NE(c->actionInterface(), nullptr);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    renderer.grab();
    EXPECT_TRUE(c->state().checked);
    QStringList answers;
    form->ExamTree()->ForEachDocument(
        [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
    EXPECT_EQ(answers.first(), "  C  ");
    EXPECT_EQ(Text(*form, "LabelAnsweredCount"), "Answered: 1");
    EXPECT_EQ(Tree(*form).currentItem()->data(0, Qt::AccessibleDescriptionRole).toString(),
              "answered");
    // The picture-only controls have names.
    for (const auto& [name, text] : {std::pair{"ButtonFinishExam", "Finish the exam"},
                                     {"ButtonPrev", "Previous question"},
                                     {"ButtonNext", "Next question"},
                                     {"ButtonFlag", "Flag for review (F)"}}) {
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->text(QAccessible::Name), text) << name;
    }
}

TEST_F(ExamRunTest, KeyboardOnlyFromTheStartCardToTheResult)
{
    auto form = CreateForm();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto key = [&focus, &form](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClick(focus(), Qt::Key(k), modifiers);
        Settle(*form);
    };
    const auto type = [&focus](const QString& text) {
        ASSERT_NE(focus(), nullptr);
        QTest::keyClicks(focus(), text);
    };
    // Tabs until the named control has the focus (a visible focus on the way).
    const auto tabTo = [&focus, &key](const char* name) {
        for (int i = 0; i < 30 && (!focus() || focus()->objectName() != name); ++i)
            key(Qt::Key_Tab);
        ASSERT_NE(focus(), nullptr);
        ASSERT_EQ(focus()->objectName().toStdString(), name);
    };
    type(Login);
    key(Qt::Key_Return);
    type(ExKey);
    key(Qt::Key_Return);
    ASSERT_EQ(Card(*form), ciSelectExam);
    tabTo("ButtonOfferExam");
    key(Qt::Key_Space);
    ASSERT_EQ(Card(*form), ciSendProposal);
    tabTo("EditSendProposal");
    type(Initials);
    tabTo("MaskEditTel");
    type("501234567");
    tabTo("EditTicket");
    type(fTicket);
    tabTo("ButtonSendProposal");
    key(Qt::Key_Space);
    ASSERT_EQ(Card(*form), ciWaitAccept);
    fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {form->Session().SEID});
    Tick(*form, 11);
    Tick(*form, 1);
    ASSERT_EQ(Card(*form), ciAdvert);
    // The download's progress window has gone; the window manager gives the station back.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_NE(focus(), nullptr);
    EXPECT_EQ(focus()->objectName(), "ButtonNextAdvert");
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    ASSERT_EQ(Card(*form), ciWaitExam);
    Tick(*form, 11);
    ASSERT_EQ(Card(*form), ciExamProcess);

    // The exam: the grid by Enter, a variant by its letter, a flag by F, on by the arrows.
    ASSERT_EQ(focus(), &Tree(*form));
    key(Qt::Key_Return);
    EXPECT_TRUE(form->ExamRun()->ExamCard().AnswerMode());
    key(Qt::Key_B);
    key(Qt::Key_Right);
    key(Qt::Key_F);
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    key(Qt::Key_D);
    QStringList answers;
    form->ExamTree()->ForEachDocument(
        [&answers](const TExamDocument& doc) { answers << doc.ExaminerAnswer(); });
    EXPECT_EQ(answers, QStringList({" B   ", "     ", "   D ", "     ", "     "}));
    EXPECT_EQ(form->Road()->Journal().Flags().size(), 1);
    // The finish: Tab to its button, Space, Yes to the summary, the parameters by keys.
    fConfirmAnswers.push_back(true);
    tabTo("ButtonFinishExam");
    key(Qt::Key_Space);
    ASSERT_EQ(form->TaskManager()->TaskKind(), tkExamFinihshed);
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, waited = 0]() mutable {
        auto* dialog = qobject_cast<TFormGetExamProperties*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog) {
            // On a busy machine the dialog can show before it is made active (the focus still
            // in the main window, or nowhere): it is asked again, and after ten seconds the
            // test fails instead of waiting for ever.
            if (++waited % 100 == 0)
                dialog->activateWindow();
            if (waited < 2000)
                return;
            ADD_FAILURE() << "the parameters dialog never took the keyboard focus";
            timer->stop();
            timer->deleteLater();
            dialog->reject();
            return;
        }
        timer->stop();
        timer->deleteLater();
        // Each list: Down chooses its first entry, Tab moves on; Enter confirms.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    timer->start();
    Tick(*form, 2);
    EXPECT_EQ(State(form->Session().SEID), "f");
    EXPECT_EQ(Card(*form), ciFinish);
}
