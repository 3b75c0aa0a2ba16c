#pragma once

#include "ExamCards.h"
#include "ExamRun.h"
#include "ExamSeal.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "RenderViewState.h"
#include "StationClock.h"
#include "StationFixture.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStackedWidget>
#include <QTreeWidget>
#include <functional>

// Two subjects of choice questions (keys "A", "B", ...) with one image page each, two advert
// pages and two exam parameters; nothing is shuffled.
std::unique_ptr<TExamTreeBase> MakeProject(int firstSubject = 3, int secondSubject = 2,
                                           int adverts = 2);
void SendKey(QWidget* widget, int key);
// A key with Ctrl held, and the events it leads to processed.
void SendControlKey(QWidget* widget, int key);
// With POLLARIS_SCREENSHOT_DIR set, the image is kept there as a PNG file.
void KeepScreenshot(const QImage& image, const QString& name);
void SendClick(QWidget& widget, QPointF point);
// Answers the next exam-parameters dialog with the given indexes (-1: nothing chosen), or
// cancels it; delay milliseconds after it shows, beforeClose called just before.
void AnswerParametersDialog(QList<int> indexes, bool ok = true, int delay = 0,
                            std::function<void()> beforeClose = {});

// The exam run of a station against the real servers, its project published on the file store.
class ExamRunTest : public StationFixture
{
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        if (IsSkipped())
            return;
        REQUIRE_FTP_SERVER();
        fProject = MakeProject();
        Publish(*fProject);
        // A fixed clock on a whole second, so the stored start time reads back exactly.
        fNow = QDateTime(QDate::currentDate(), QTime(QTime::currentTime().hour(), 0, 0));
        TStationClock::SetSource([this] { return fNow; });
    }

    void Publish(const TExamTreeBase& tree)
    {
        PublishProject(tree.SaveToStreamZip());
    }
    QString PublishedFile() const
    {
        return FtpRoot() + FtpFolder() + QStringLiteral("/QZ_EXAMS/%1_%2").arg(fOrganizer).arg(fExam);
    }

    // The exam a restarted station resumes from: the resume file, sealed with the key of the
    // exam of database (the fixture's own when empty).
    void LoadResumeFile(TExamTreeBase& tree, const QString& file, QString database = {})
    {
        if (database.isEmpty())
            database = fDeployment->Database();
        const QByteArray key = ExamSeal::KeyFromText(
            fDeployment->Value(QStringLiteral("select SealKey from `%1`.QZ_ExamSeals").arg(database))
                .toString());
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray sealed = in.readAll();
        ASSERT_TRUE(ExamSeal::IsSealed(sealed));
        tree.LoadFromStreamZip(ExamSeal::Open(sealed, 0, key));
    }

    static int Card(TFormMain& form) { return form.CardPanelMain()->currentIndex(); }
    static TFMXForm& Renderer(TFormMain& form)
    {
        return *form.findChild<TFMXForm*>("PageRenderer");
    }
    static QTreeWidget& Tree(TFormMain& form)
    {
        return *form.findChild<QTreeWidget*>("VST_TreeExam");
    }
    static QString Focused(TFormMain& form)
    {
        return Tree(form).currentItem() ? Tree(form).currentItem()->text(0) : QString();
    }

    // From the start card to the accepted application's download (ticket entry).
    void ApplyAndDownload(TFormMain& form)
    {
        OpenProposal(form, false);
        Propose(form, fTicket);
        ASSERT_EQ(Card(form), ciWaitAccept);
        fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?",
                          {form.Session().SEID});
        Tick(form, 11); // the poll: accepted
        ASSERT_EQ(form.TaskManager()->TaskKind(), tkDownloadExam);
        Tick(form, 1); // the download
    }

    // Through the adverts and the countdown to the first question (or, not started, only to the
    // end of the countdown).
    void ToFirstQuestion(TFormMain& form, bool started = true)
    {
        ASSERT_EQ(Card(form), ciAdvert);
        Click(form, "ButtonPrevAdvert"); // nothing before the first page
        EXPECT_EQ(form.ExamRun()->AdvertIndex(), 0);
        Click(form, "ButtonNextAdvert");
        EXPECT_EQ(Card(form), ciAdvert);
        // A release on the advert page moves on as well.
        SendClick(Renderer(form), QPointF(5, 5));
        ASSERT_EQ(Card(form), ciWaitExam);
        Tick(form, 1);
        EXPECT_EQ(Text(form, "LabelExamStartCounter"), "9");
        Tick(form, 9);
        EXPECT_EQ(Text(form, "LabelExamStartCounter"), "0");
        Tick(form, 1);
        if (!started)
            return;
        ASSERT_EQ(Card(form), ciExamProcess);
        ASSERT_EQ(form.TaskManager()->TaskKind(), tkExamProcess);
    }

    // Opens the answer grid of the focused question and clicks variant (1 = A) of block 1.
    void ClickVariant(TFormMain& form, int variant)
    {
        if (!form.ExamRun()->ExamCard().AnswerMode())
            Click(form, "ButtonAnswer");
        ASSERT_TRUE(form.ExamRun()->ExamCard().AnswerMode());
        TFMXForm& renderer = Renderer(form);
        renderer.grab(); // lays the cells out
        const auto& cells = renderer.ViewState().AnswerCellRects;
        ASSERT_GT(cells.size(), size_t(variant));
        SendClick(renderer, cells[size_t(variant)].center());
    }

    // Finishes through the button (Yes to text 38) and answers the parameters dialog.
    void Finish(TFormMain& form, QList<int> parameters)
    {
        fConfirmAnswers.push_back(true);
        Click(form, "ButtonFinishExam");
        ASSERT_EQ(form.TaskManager()->TaskKind(), tkExamFinihshed);
        AnswerParametersDialog(parameters);
        Tick(form, 2);
    }

    // The stored answer record of the application, as `pollaris-admin answers dump` reads it.
    QJsonArray StoredAnswers(qint64 examiner)
    {
        const QByteArray blob =
            fDeployment->Value("select Answers from QZ_Examiners where ID = ?", {examiner})
                .toByteArray();
        EXPECT_FALSE(blob.isEmpty());
        const QString file = fDataDir.filePath("answers.bin");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(blob);
        out.close();
        QProcess admin;
        admin.start(POLLARIS_ADMIN, {"answers", "dump", file});
        EXPECT_TRUE(admin.waitForFinished(30000));
        EXPECT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(admin.readAllStandardOutput()).object()["Answers"].toArray();
    }

    // GUID text → answer of every question of the station's tree.
    static QMap<QString, QString> TreeAnswers(const TExamTreeBase& tree)
    {
        QMap<QString, QString> answers;
        tree.ForEachDocument([&answers](const TExamDocument& doc) {
            answers.insert(doc.GUID().ToString(), doc.ExaminerAnswer());
        });
        return answers;
    }

    QString State(qint64 examiner)
    {
        return fDeployment->Value("select State from QZ_Examiners where ID = ?", {examiner})
            .toString();
    }

    std::unique_ptr<TExamTreeBase> fProject;
    QDateTime fNow;
};

