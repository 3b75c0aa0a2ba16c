// The exam run against the real servers: download, adverts, countdown, the exam card answered
// by clicks on the answer grid, the finish with the parameters dialog, the upload and the
// result; resuming, the answer journal, a failed upload, a failed download and the start-time
// rules.
#include "CompactAnswers.h"
#include "ExamCards.h"
#include "ExamRun.h"
#include "ExamTree.h"
#include "FMXForm.h"
#include "FormGetExamProperties.h"
#include "PageItems.h"
#include "ProjectHash.h"
#include "RenderViewState.h"
#include "StationClock.h"
#include "StationFixture.h"

#include <QAbstractButton>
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
#include <QMouseEvent>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

QByteArray Png(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A GUID whose first byte is not 0, which a compact-answer list would read as its end.
TGUID ListSafeGuid()
{
    TGUID guid;
    do
        guid = TGUID::NewGUID();
    while ((guid.D1 & 0xFF) == 0);
    return guid;
}

void AddImagePage(TBody& body, QColor colour)
{
    auto& page = body.AddPage(std::make_unique<TPage>());
    auto image = std::make_unique<TImageItem>();
    image->SetContent(Png(colour));
    image->SetBounds({0, 0, 64, 48});
    page.AddItem(std::move(image));
}

// Two subjects of choice questions (keys "A", "B", ...) with one image page each, two advert
// pages and two exam parameters; nothing is shuffled.
std::unique_ptr<TExamTreeBase> MakeProject(int firstSubject = 3, int secondSubject = 2,
                                           int adverts = 2)
{
    auto tree = std::make_unique<TExamTreeBase>(true);
    tree->SetName(QStringLiteral("Mathematics"));
    const bool examiner = ExaminerMode;
    ExaminerMode = false;
    int number = 0;
    for (const auto& [name, count] :
         {std::pair{QStringLiteral("Algebra"), firstSubject}, {QStringLiteral("Geometry"), secondSubject}}) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(name);
        subject.SetGUID(ListSafeGuid());
        for (int i = 0; i < count; ++i, ++number) {
            auto& doc = subject.AddNew<TExamDocument>();
            doc.SetGUID(ListSafeGuid());
            doc.SetName(QString::number(number + 1));
            doc.SetQuestionType(qtChoice);
            doc.SetAnswerType(atAlphabet);
            doc.SetDescriptionForm(dfHorizontal);
            QString key(5, u' ');
            key[number % 5] = QChar(u'A' + number % 5);
            doc.SetAnswer(key);
            if (i == 0)
                doc.Header().TextItem().SetText(QStringLiteral("Read the question carefully"));
            else
                doc.Header().TextItem().SetText(QStringLiteral("  \t "));
            AddImagePage(doc.Body(), QColor(40 * i, 120, 200));
        }
    }
    for (int i = 0; i < adverts; ++i)
        AddImagePage(tree->ExamAdvert(), QColor(200, 40 * i, 40));
    tree->ExamProperties().Add(QStringLiteral("Variant")).Strings()
        << QStringLiteral("I") << QStringLiteral("II");
    tree->ExamProperties().Add(QStringLiteral("Language")).Strings()
        << QStringLiteral("English") << QStringLiteral("Russian");
    ExaminerMode = examiner;
    return tree;
}

void SendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void SendClick(QWidget& widget, QPointF point)
{
    const QPointF global = widget.mapToGlobal(point);
    QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Answers the next exam-parameters dialog with the given indexes (-1: nothing chosen), or
// cancels it.
void AnswerParametersDialog(QList<int> indexes, bool ok = true)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, indexes, ok] {
        auto* dialog = qobject_cast<TFormGetExamProperties*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        const auto combos = dialog->findChildren<QComboBox*>();
        for (int i = 0; i < indexes.size() && i < combos.size(); ++i)
            dialog->findChild<QComboBox*>(QStringLiteral("ComboProperty%1").arg(i))
                ->setCurrentIndex(indexes[i]);
        dialog->findChild<QAbstractButton*>(ok ? "ButtonOk" : "ButtonCancel")->click();
    });
    timer->start();
}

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
        const QString folder = FtpRoot() + FtpFolder() + "/QZ_EXAMS";
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/%1_%2").arg(fOrganizer).arg(fExam));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray packed = tree.SaveToStreamZip();
        file.write(packed);
        fDeployment->Exec("update QZ_Exams set ProjectHash = ? where ID = ?",
                          {ProjectHashText(packed), fExam});
    }

    static int Card(TFormMain& form) { return form.CardPanelMain()->currentIndex(); }
    static TFMXForm& Renderer(TFormMain& form)
    {
        return *form.findChild<TFMXForm*>("PageRenderer");
    }
    static QTreeWidget& Tree(TFormMain& form) { return *form.findChild<QTreeWidget*>("VST_TreeExam"); }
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

    // Through the adverts and the countdown to the first question.
    void ToFirstQuestion(TFormMain& form)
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
        ASSERT_EQ(Card(form), ciExamProcess);
        ASSERT_EQ(form.TaskManager()->TaskKind(), tkExamProcess);
    }

    // Opens the answer grid of the focused question and clicks variant (1 = A) of block 1.
    void ClickVariant(TFormMain& form, int variant)
    {
        if (!form.ExamRun()->AnswerMode())
            Click(form, "ButtonAnswer");
        ASSERT_TRUE(form.ExamRun()->AnswerMode());
        TFMXForm& renderer = Renderer(form);
        renderer.grab(); // lays the cells out
        const auto& cells = RenderViewState().AnswerCellRects;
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

} // namespace

TEST_F(ExamRunTest, FromApplicationToTheUploadedResult)
{
    auto form = CreateForm();
    ApplyAndDownload(*form);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(QFile::exists(form->ExamRun()->ResumeFile()));
    ToFirstQuestion(*form);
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

    // The key is untouched: the station answers in examiner mode after the download.
    int number = 0;
    const bool examiner_mode = ExaminerMode;
    ExaminerMode = false;
    form->ExamTree()->ForEachDocument([&number](TExamDocument& doc) {
        QString key(5, u' ');
        key[number % 5] = QChar(u'A' + number % 5);
        EXPECT_EQ(doc.Answer(), key) << "question " << number + 1;
        ++number;
    });
    ExaminerMode = examiner_mode;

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
    form->ExamTree()->ForEachDocument([&answered](const TExamDocument& doc) {
        answered << doc.ExaminerAnswer();
    });
    EXPECT_EQ(answered, QStringList({" B   ", "     ", "     ", "   D ", "     "}));
    // The result card: the sheet as tall as it needs, the outputs ready.
    EXPECT_GT(form->findChild<QWidget*>("PanelResult")->height(), 100);
    for (QAction* action : form->CardFinish()->Actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_FALSE(QFile::exists(form->ExamRun()->PendingUploadFile()));
    EXPECT_EQ(TakeMessages().size(), 1u); // text 38, answered Yes
}

TEST_F(ExamRunTest, ProjectSwappedOnTheFileStoreIsNotLoaded)
{
    // Another project under the exam's name (the published fingerprint stays the first one's).
    const QString folder = FtpRoot() + FtpFolder() + "/QZ_EXAMS";
    QFile file(folder + QStringLiteral("/%1_%2").arg(fOrganizer).arg(fExam));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray swapped = file.readAll();
    file.close();
    swapped.append('\0'); // still a zlib stream the reader would take
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(swapped);
    file.close();

    auto form = CreateForm();
    ApplyAndDownload(*form);
    const std::vector<TShownMessage> messages = TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages[0].Text.contains("does not match the published one"))
        << messages[0].Text.toStdString();
    EXPECT_EQ(messages[0].Caption, "Error");
    EXPECT_TRUE(form->Ended());
    EXPECT_NE(Card(*form), ciAdvert);
    EXPECT_FALSE(QFile::exists(form->ExamRun()->ResumeFile()));
}
