// The start card, the exam search and list, the language, the caption and the version check.
#include "BackendWorker.h"
#include "CardStart.h"
#include "DataModuleMain.h"
#include "ExamListModel.h"
#include "ExamSearch.h"
#include "PollarisRegistry.h"
#include "QVCryptorEngine.h"
#include "StationFixture.h"
#include "TranslateTable.h"
#include "VaultPassphrase.h"
#include "VeltranoUtils.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

class StartCardTest : public StationFixture
{
};

TEST_F(StartCardTest, EmptyOrSpacesOnlyLoginDoesNotSearch)
{
    // With the server out of reach any search would report an error.
    auto form = CreateForm(false);
    TakeMessages();
    for (const QString& login : {QString(), QStringLiteral("   "), QStringLiteral("\t \t")}) {
        Search(*form, login, ExKey);
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
        EXPECT_TRUE(Text(*form, "LabelSerachResult").isEmpty());
        EXPECT_TRUE(TakeMessages().empty()) << login.toStdString();
    }
}

TEST_F(StartCardTest, PasswordNotOfEightCharactersIsNotFoundWithoutQuery)
{
    auto form = CreateForm(false);
    TakeMessages();
    for (const QString& exKey : {QStringLiteral("Key1234"), QString(), QStringLiteral("K")}) {
        Search(*form, Login, exKey);
        EXPECT_EQ(Text(*form, "LabelSerachResult"), "Exam not found!");
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
        EXPECT_TRUE(TakeMessages().empty()) << exKey.toStdString();
    }
    // Any edit clears the red message.
    QTest::keyClick(Edit(*form, "EditOrganizerName"), Qt::Key_X);
    EXPECT_TRUE(Text(*form, "LabelSerachResult").isEmpty());
}

TEST_F(StartCardTest, UnreachableServerIsReportedAndTheCursorRestored)
{
    auto form = CreateForm(false);
    const auto atCreation = TakeMessages();
    ASSERT_EQ(atCreation.size(), 1u);
    EXPECT_EQ(atCreation[0].Text, "Unable to connect to the server!");
    EXPECT_FALSE(form->Ended());
    Search(*form, Login, ExKey);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, mkError);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Whoever installed the station learns which file is missing or wrong, and where it is looked for.
TEST_F(StartCardTest, AMissingVaultOrOneWithoutADatabaseIsNamed)
{
    QTemporaryDir folder;
    const QString vault = QDir(folder.path()).filePath(VaultFileName);
    TStationOptions options;
    options.ProgramFolder = folder.path() + '/';
    options.ExecutableFile = QDir(folder.path()).filePath("Pollaris");
    options.DataFolder = fDataDir.path();
    struct TCase
    {
        const char* Name;
        bool WriteVault;
        QString Detail;
    };
    for (const TCase& c : {TCase{"missing", false, "The server settings file was not found: "},
                           TCase{"without a database", true,
                                 "The server settings file names no database: "}}) {
        if (c.WriteVault) {
            TQVCryptorEngine engine(VaultPassphrase());
            auto server = std::make_unique<TQVCryptorParam>(cptString);
            server->SetStringParam("127.0.0.1");
            engine.Params().AddOrSetValue("SQL_Server", std::move(server));
            engine.SaveToFile(vault);
        }
        TFormMain form(options);
        EXPECT_TRUE(form.Ended()) << c.Name;
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u) << c.Name;
        EXPECT_EQ(messages[0].Kind, mkError);
        EXPECT_EQ(messages[0].Text, "Unable to connect to the server!\n\n" + c.Detail +
                                        QDir::toNativeSeparators(vault))
            << c.Name;
    }
}

TEST_F(StartCardTest, SearchMatchesTrimmedLoginAndPasswordAsTyped)
{
    auto form = CreateForm();
    struct TCase
    {
        QString Login, ExKey;
        bool Found;
    };
    const TCase cases[] = {
        {" \tdemo-org  ", ExKey, true},
        {Login, " Key1234", false}, // eight characters, but not the password
        {Login, "key12345", false}, // compared exactly
        {"other", ExKey, false},
    };
    for (const TCase& c : cases) {
        Search(*form, c.Login, c.ExKey);
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), c.Found ? ciSelectExam : ciStart)
            << c.Login.toStdString() << '/' << c.ExKey.toStdString();
        EXPECT_EQ(Text(*form, "LabelSerachResult"), c.Found ? "" : "Exam not found!");
        if (c.Found)
            Click(*form, "ButtonBackToStartFromSelectExam");
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(StartCardTest, FoundExamListsItsRows)
{
    auto form = CreateForm();
    Search(*form, Login, ExKey);
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciSelectExam);
    auto* grid = form->findChild<QTableView*>("cxGridSelectExamDBTableView");
    ASSERT_NE(grid, nullptr);
    const TExamListModel& list = *form->ExamList();
    // The organizer's two active exams with this password: not the closed one, not another
    // organizer's. The password itself is not among the columns.
    ASSERT_EQ(list.rowCount(), 2);
    ASSERT_EQ(list.columnCount(), 6);
    const QStringList captions = {"Organizer", "Exam", "Duration (min.)"};
    const int widths[] = {300, 450, 300};
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(grid->isColumnHidden(column), column >= 3) << column;
        if (column < 3) {
            EXPECT_EQ(list.headerData(column, Qt::Horizontal).toString(), captions[column]);
            EXPECT_EQ(grid->columnWidth(column), widths[column]);
        }
    }
    EXPECT_EQ(list.data(list.index(0, 0)).toString(), Login);
    EXPECT_EQ(list.data(list.index(0, 1)).toString(), "Mathematics");
    EXPECT_EQ(list.data(list.index(0, 2)).toInt(), 90);
    // 90 seconds are listed as 2 whole minutes, never fewer than the organizer set.
    EXPECT_EQ(list.data(list.index(1, 2)).toInt(), 2);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_TRUE(grid->horizontalHeader()->font().bold());
    EXPECT_EQ(grid->horizontalHeader()->font().pixelSize(), 19);
    EXPECT_TRUE(grid->font().italic());
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // The second row offered: its exam goes to the workflow.
    grid->selectRow(1);
    Click(*form, "ButtonOfferExam");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
    EXPECT_EQ(form->Session().Duration, 2);
    EXPECT_FALSE(form->Session().ShowAutoResult);
    EXPECT_EQ(form->Session().CID, fOrganizer);
    // (Its ID is asked: a database cluster numbers rows in steps of its size.)
    EXPECT_EQ(
        form->Session().EID,
        fDeployment
            ->Value("select ID from QZ_Exams where CID = ? and Exam = 'Physics'", {fOrganizer})
            .toLongLong());

    // Back to the start card hands the connection back.
    Click(*form, "ButtonBackToSelectExamFromSendProposal");
    Click(*form, "ButtonBackToStartFromSelectExam");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    OnStationData(*form, [](TDataModuleMain& data) { EXPECT_FALSE(data.Connected()); });
    EXPECT_FALSE(list.IsOpen());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(StartCardTest, EnterMovesOnAndSearches)
{
    auto form = CreateForm();
    QLineEdit* login = Edit(*form, "EditOrganizerName");
    QLineEdit* password = Edit(*form, "EditActiveExamPassword");
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(login->hasFocus());
    QTest::keyClicks(login, Login);
    QTest::keyClick(login, Qt::Key_Return);
    EXPECT_EQ(login->text(), Login);
    EXPECT_TRUE(password->hasFocus());
    QTest::keyClicks(password, ExKey);
    QTest::keyClick(password, Qt::Key_Enter);
    Settle(*form);
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSelectExam);
}

TEST_F(StartCardTest, LanguageSwitchRelabelsAndPersists)
{
    {
        auto form = CreateForm();
        EXPECT_EQ(Text(*form, "LabelOrganizerLogin"), "Enter the login name of the exam organizer");
        auto* languages = form->findChild<QComboBox*>("ComboBoxExLanguage");
        ASSERT_EQ(languages->count(), 4);
        EXPECT_EQ(languages->itemText(2), "Русский");
        EXPECT_FALSE(languages->itemIcon(2).isNull());
        Search(*form, Login, "Key1234");
        EXPECT_EQ(Text(*form, "LabelSerachResult"), "Exam not found!");
        // Chosen as a person does: the box opened by a click, the language clicked in its list.
        QTest::mouseClick(languages, Qt::LeftButton);
        QAbstractItemView* list = languages->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
        // The list takes no click in its first moments (that release ends the opening click).
        const QRect item = list->visualRect(list->model()->index(LanguageRussian, 0));
        ASSERT_TRUE(QTest::qWaitFor(
            [list, item] {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
                return !list->isVisible();
            },
            5000));
        EXPECT_EQ(languages->currentIndex(), LanguageRussian);
        EXPECT_EQ(Text(*form, "LabelOrganizerLogin"), "Введите логин организатора экзамена");
        // The tips and screen-reader names of the exam card follow, as do Qt's own dialogs.
        for (const auto& [name, text] :
             {std::pair{"ButtonFinishExam", "Завершить экзамен"},
              std::pair{"ButtonFlag", "Отметить для проверки (F)"},
              std::pair{"VST_TreeExam", "Вопросы"}}) {
            const auto* widget = form->findChild<QWidget*>(name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_EQ(widget->toolTip().toStdString(), text) << name;
            EXPECT_EQ(widget->accessibleName().toStdString(), text) << name;
        }
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Save | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), "Отмена");
        // The red result of the last search follows the language too.
        EXPECT_EQ(Text(*form, "LabelSerachResult"), "Экзамен не найден!");
        EXPECT_EQ(Text(*form, "LabelActiveExamPassword"), TranslateText(1, LanguageRussian));
        EXPECT_EQ(Text(*form, "ButtonOfferExam"), TranslateText(44, LanguageRussian));
        EXPECT_EQ(Text(*form, "PanelWaitAccept"), TranslateText(19, LanguageRussian));
        EXPECT_EQ(TPollarisRegistry().LanguageIndex(), LanguageRussian);
    }
    SetInterfaceLanguage(LanguageEnglish);
    auto again = CreateForm();
    EXPECT_EQ(InterfaceLanguage(), LanguageRussian);
    EXPECT_EQ(again->findChild<QComboBox*>("ComboBoxExLanguage")->currentIndex(), LanguageRussian);
    EXPECT_EQ(Text(*again, "LabelOrganizerLogin"), "Введите логин организатора экзамена");
    Search(*again, Login, "Key1234");
    EXPECT_EQ(Text(*again, "LabelSerachResult"), "Экзамен не найден!");
}

TEST_F(StartCardTest, EveryStartRecordsTheProgramFolder)
{
    auto form = CreateForm(true, false);
    EXPECT_EQ(TPollarisRegistry().InstallPath(), fProgramDir.path() + '/');
}

TEST_F(StartCardTest, NoNetworkEndsTheStationWithText2)
{
    TVeltranoUtils::SetInternetQuery([] { return false; });
    auto form = CreateForm();
    EXPECT_TRUE(form->Ended());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Backend()->HasBackend());
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Could not connect to network!");
}

TEST_F(StartCardTest, CaptionAndVersionCheck)
{
    WriteExecutable(1, 5);
    struct TCase
    {
        quint32 Published;
        quint32 Refused; // what the updater refused for its signature
        bool Offered;
    };
    for (const TCase c : {TCase{0, 0, false}, TCase{65541, 0, false}, TCase{65542, 0, true},
                          TCase{65542, 65542, false}, TCase{65543, 65542, true}}) {
        if (c.Published)
            fDeployment->Exec("insert ignore into QZ_Pollaris_versions (version) values (?)",
                              {c.Published});
        TPollarisRegistry().SetRefusedVersion(c.Refused);
        auto form = CreateForm();
        EXPECT_EQ(form->windowTitle(), "Pollaris 1.5");
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), c.Offered ? 1u : 0u) << c.Published;
        if (c.Offered) {
            EXPECT_EQ(messages[0].Kind, mkConfirm);
            EXPECT_EQ(messages[0].Text,
                      "A new version of the program is available! Want to update?");
        }
        // Declined: the station stays on its start card.
        EXPECT_FALSE(form->Ended()) << c.Published;
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    }
}

// Coming back to the list asks the server for it again. When that fails the examinee is told
// the server is out of reach (the cause goes to the log) and keeps the list already shown.
TEST_F(StartCardTest, ListThatCannotBeReadAgainIsReportedAndKept)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    const TDeploymentAccounts& accounts = fDeployment->Accounts();
    fDeployment->Exec(
        QStringLiteral("revoke execute on function %1.StationExams from '%2'@'%3'")
            .arg(fDeployment->Database(), accounts.StationUser, accounts.AccountHost));
    TakeMessages();
    Click(*form, "ButtonBackToSelectExamFromSendProposal");
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, mkError);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSelectExam);
    EXPECT_EQ(form->ExamList()->rowCount(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A server that holds the version check or the exam search for seconds holds no window: the
// start card paints on meanwhile, and the answer that comes at last is shown as ever. (The
// all-rights account locks the table the server's answer needs.)
TEST_F(StartCardTest, SlowServerKeepsTheStartCardPainting)
{
    WriteExecutable(1, 5);
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (65542)");
    for (const bool search : {false, true}) {
        const char* name = search ? "exam search" : "version check";
        auto form = CreateForm(true, /*show=*/search);
        TakeMessages();
        TRawConnection admin(AdminSettings());
        ASSERT_TRUE(admin.Open()) << admin.Error().toStdString();
        ASSERT_EQ(admin.Run(QStringLiteral("lock tables %1.%2 write")
                                .arg(fDeployment->Database(),
                                     search ? "QZ_Clients" : "QZ_Pollaris_versions")),
                  "");
        if (search) {
            Edit(*form, "EditOrganizerName")->setText(Login);
            Edit(*form, "EditActiveExamPassword")->setText(ExKey);
            auto* button = form->findChild<QAbstractButton*>("ButtonSearchExam");
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            form->resize(1280, 800);
            form->show(); // asks for the published version
        }
        ASSERT_GT(form->Search()->Busy(), 0) << name;

        QWidget* card = form->CardPanelMain()->currentWidget();
        int paints = 0;
        TEventCounter painted(*card, QEvent::Paint, paints);
        QTimer repaint;
        QObject::connect(&repaint, &QTimer::timeout, card, [card] { card->update(); });
        repaint.start(50);
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 3000)
            QTest::qWait(20);
        repaint.stop();
        // Still waiting on the server; the window went on all the while.
        EXPECT_GT(form->Search()->Busy(), 0) << name;
        EXPECT_GE(paints, 20) << name;
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart) << name;

        ASSERT_EQ(admin.Run("unlock tables"), "");
        Settle(*form);
        const auto messages = TakeMessages();
        if (search) {
            EXPECT_TRUE(messages.empty()) << name;
            EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSelectExam);
            EXPECT_EQ(form->ExamList()->rowCount(), 2);
        } else {
            ASSERT_EQ(messages.size(), 1u) << name;
            EXPECT_EQ(messages[0].Text,
                      "A new version of the program is available! Want to update?");
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << name;
    }
}

// Going back to the start card while the list is still on its way from a slow server leaves
// that list behind: a new search goes out at once and its answer is the one shown.
TEST_F(StartCardTest, SearchAfterLeavingAListOnItsWayIsNotHeldBack)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    TRawConnection admin(AdminSettings());
    ASSERT_TRUE(admin.Open()) << admin.Error().toStdString();
    ASSERT_EQ(
        admin.Run(QStringLiteral("lock tables %1.QZ_Clients write").arg(fDeployment->Database())),
        "");
    for (const char* button :
         {"ButtonBackToSelectExamFromSendProposal", "ButtonBackToStartFromSelectExam"}) {
        auto* widget = form->findChild<QAbstractButton*>(button);
        ASSERT_NE(widget, nullptr) << button;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    Edit(*form, "EditActiveExamPassword")->setText("Key00000");
    QTest::mouseClick(form->findChild<QAbstractButton*>("ButtonSearchExam"), Qt::LeftButton);
    EXPECT_EQ(form->Search()->Finding(), 2); // the list left behind, then the search
    ASSERT_EQ(admin.Run("unlock tables"), "");
    Settle(*form);
    // The list came first and was dropped; the search's answer is shown.
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    EXPECT_EQ(Text(*form, "LabelSerachResult"), "Exam not found!");
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The question stands over the drawn window, not over a black screen where the window is still
// to come.
TEST_F(StartCardTest, TheUpdateQuestionComesOnceTheWindowIsShown)
{
    WriteExecutable(1, 5);
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (65542)");
    std::vector<bool> windowShown;
    TMessageService::SetAnswerer([&windowShown](const TShownMessage&) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        windowShown.push_back(std::any_of(windows.begin(), windows.end(), [](QWidget* window) {
            return qobject_cast<TFormMain*>(window) && window->windowHandle() &&
                   window->windowHandle()->isVisible();
        }));
        return false;
    });
    auto form = CreateForm();
    EXPECT_EQ(windowShown, std::vector<bool>{true});
}

TEST_F(StartCardTest, AcceptedUpdateStartsTheUpdaterAndCloses)
{
    WriteExecutable(1, 5);
    fDeployment->Exec("insert into QZ_Pollaris_versions (version) values (65542)");
    // Without an updater in the folder the station says so and stays.
    fConfirmAnswers = {true};
    {
        auto form = CreateForm();
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].Kind, mkError);
        EXPECT_FALSE(form->Ended());
    }
    const QString started = fProgramDir.filePath("updater-started");
    QFile updater(fProgramDir.filePath("PollarisUpdater"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(started).toUtf8());
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fConfirmAnswers = {true};
    auto form = CreateForm();
    EXPECT_TRUE(form->Ended());
    EXPECT_TRUE(QTest::qWaitFor([&form] { return !form->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&started] { return QFile::exists(started); }, 5000));
}

} // namespace
