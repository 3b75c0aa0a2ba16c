// The entry proposal, its state codes and the wait for the organizer's decision.
#include "ApplicationSecret.h"
#include "BackendWorker.h"
#include "CardSendProposal.h"
#include "CardWaitExam.h"
#include "DataModuleMain.h"
#include "StationBackend.h"
#include "StationFixture.h"
#include "TicketCheck.h"
#include "TitlePanel.h"
#include "TranslateTable.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

class ProposalTest : public StationFixture
{
protected:
    // A ticket number whose check character is wrong.
    static QString WithWrongCheck(const QString& valid)
    {
        // A last character missing from TicketAlphabet gives index -1 and so becomes the
        // alphabet's first character. The last character of the alphabet wraps round to the first
        // one. Either way the result differs from valid only in its check character.
        QString wrong = valid;
        const qsizetype at = TicketAlphabet.indexOf(valid.back());
        wrong.back() = TicketAlphabet[(at + 1) % TicketAlphabet.size()];
        return wrong;
    }

    // Statements the station's connection has run so far.
    static qint64 Statements(TFormMain& form)
    {
        // Adds up the session counters for select, procedure call, insert, update and delete on
        // the station's own connection. A test reads this before and after an action, and the
        // difference is what that action sent to the server.
        qint64 total = 0;
        OnStationData(form, [&total](TDataModuleMain& data) {
            QSqlQuery query(data.Connection());
            // SHOW SESSION STATUS returns name/value rows, so value(1) is each counter's number.
            query.exec("SHOW SESSION STATUS WHERE Variable_name IN ('Com_select', "
                       "'Com_call_procedure', 'Com_insert', 'Com_update', 'Com_delete')");
            while (query.next())
                total += query.value(1).toLongLong();
        });
        return total;
    }

    // An earlier application of the first ticket (or of another one), in the given state; made
    // on this computer, which keeps its secret, unless elsewhere.
    void StoreApplication(const QString& state, const QString& initials = Initials,
                          const QString& ticket = QString(), bool elsewhere = false)
    {
        // Ticket examinees are stored with GID 0. The cases below clear exactly those rows with
        // "where GID = 0", leaving the fixture's group student alone.
        const qint64 student = fDeployment->Insert(
            "insert into QZ_Students (GID, Identity, Initials) values (0, ?, ?)",
            {ticket.isEmpty() ? fTicket : ticket, initials});
        // Only the sha2 hash of the secret goes into QZ_Examiners. The plain secret exists only
        // here and, when saved, in the station's data folder.
        const QString secret = ApplicationSecret::New();
        const qint64 examiner = fDeployment->Insert(
            "insert into QZ_Examiners (SID, CID, EID, State, StartDateTime, Accepted, SecretHash) "
            "values (?, ?, ?, ?, '2024-05-01 10:00:00', 1, sha2(?, 256))",
            {student, fOrganizer, fExam, state, secret});
        // Without the saved secret, the station has no proof the application is its own. The "made
        // on another computer" case relies on exactly that.
        if (!elsewhere) {
            ASSERT_TRUE(ApplicationSecret::Save(fDataDir.path(), examiner, secret));
        }
    }
};

// Each case reuses one form and returns to exam selection at the end, so every case opens the
// proposal card afresh.
TEST_F(ProposalTest, WrongNumberIsRefusedAfterTheWaitWithoutTheDatabase)
{
    struct TCase
    {
        bool Group;
        QString Code;
        const char* Message;
    };
    // A wrong check character, a code too short and in the wrong letters, and a seven-character
    // prefix with a stray '-'. The local check can refuse all of them.
    const TCase cases[] = {
        {false, WithWrongCheck(fTicket), "Wrong ticket number!"},
        {false, "abc", "Wrong ticket number!"},
        {false, fTicket.left(7) + '-', "Wrong ticket number!"},
        // The group student's refusal is the given text 47, whatever the field calls the number.
        {true, WithWrongCheck(fWorkNumber), "Your access code as a group student is incorrect!"},
    };
    auto form = CreateForm();
    for (const TCase& c : cases) {
        OpenProposal(*form, c.Group);
        // Taken after the card is open, so only what Propose sends is counted.
        const qint64 before = Statements(*form);
        bool busyDuringWait = false;
        bool saidDuringWait = false;
        int progressDuringWait = 0;
        // Fires 20 ms into the station's wait, while Propose is still running, and captures the
        // busy cursor, the label and the progress bar at that moment.
        QTimer::singleShot(20, [&] {
            busyDuringWait = QGuiApplication::overrideCursor();
            auto* checking = form->findChild<QLabel*>("LabelChecking");
            saidDuringWait =
                checking->isVisible() && checking->text() == "Checking the number, please wait...";
            // A value above zero shows the bar has moved, which means the wait is really running
            // and not just shown.
            progressDuringWait = form->findChild<QProgressBar*>("ProgressChecking")->value();
            // A second press and an Enter during the wait are no second try.
            QTest::mouseClick(form->findChild<QWidget*>("ButtonSendProposal"), Qt::LeftButton);
            QTest::keyClick(Edit(*form, "EditTicket"), Qt::Key_Return);
        });
        QElapsedTimer waited;
        waited.start();
        // Returns only after the station's deliberate delay and its refusal.
        Propose(*form, c.Code);
        // 100 steps of 2 ms here; 100 ms each in the station. Only the lower bound is a time:
        // the upper one just tells the test's step from the station's 10 s, however loaded the
        // machine is.
        EXPECT_GE(waited.elapsed(), 200);
        EXPECT_LT(waited.elapsed(), 10000);
        EXPECT_TRUE(busyDuringWait);
        EXPECT_TRUE(saidDuringWait);
        EXPECT_GT(progressDuringWait, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // No statement reached the server, so the number was refused by its check character alone.
        EXPECT_EQ(Statements(*form) - before, 0) << c.Code.toStdString();
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].Text, c.Message);
        // The examinee corrects the number where it was typed; nothing else is lost.
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
        EXPECT_FALSE(form->findChild<QLabel*>("LabelChecking")->isVisible());
        QLineEdit* ticket = Edit(*form, "EditTicket");
        EXPECT_TRUE(ticket->isEnabled());
        EXPECT_EQ(ticket->text(), c.Code);
        // The whole code is left selected, so typing the corrected number replaces it in one go.
        EXPECT_EQ(ticket->selectedText(), c.Code);
        if (!c.Group) {
            EXPECT_EQ(Text(*form, "EditSendProposal"), Initials);
            EXPECT_EQ(Text(*form, "MaskEditTel"), "(+994)-50-123-45-67");
        }
        // Goes back to exam selection so the next case's OpenProposal starts from a clean card.
        Click(*form, "ButtonBackToSelectExamFromSendProposal");
    }
    EXPECT_EQ(Count("QZ_Examiners"), 0);
}

// After five wrong numbers from this address the server refuses its numbers for a while: the
// station says so in the examinee's language, not that the (right) number is wrong.
TEST_F(ProposalTest, NumbersRefusedByTheServerAreSaidSo)
{
    struct TCase
    {
        qint32 Language;
        bool Group;
        const char* Start;
    };
    const TCase cases[] = {
        {LanguageEnglish, false, "Too many wrong numbers were entered from this place"},
        {LanguageRussian, true, "Отсюда введено слишком много неверных номеров"},
    };
    for (const TCase& c : cases) {
        // Clears the server's wrong-guess record so each case builds up its own five refusals.
        // Otherwise the first case's guesses would already block the second.
        fDeployment->Exec("delete from QZ_Guess_Limits");
        auto form = CreateForm();
        // Each body gets a correct check character, so it passes the station's local check and is
        // counted by the server as a wrong guess.
        for (const QString body : {"GUESS01", "GUESS02", "GUESS03", "GUESS04", "GUESS05"}) {
            const QString guess = body + TicketCheckCharacter(body);
            // Wait<bool> hands the call to the backend and blocks for its answer. Each false means
            // the number is unknown and is one more guess from this address.
            EXPECT_FALSE(form->Backend()->Wait<bool>([&](IStationBackend& station) {
                return c.Group ? station.WorkNumberExists(guess, fOrganizer)
                               : station.TicketExists(guess, fExam, fOrganizer);
            }));
        }
        // The language is set before the card opens so the refusal is worded in it. It is reset at
        // 454 so later steps and tests read English.
        SetInterfaceLanguage(c.Language);
        OpenProposal(*form, c.Group);
        // The fixture's real number, refused only because of the five guesses before it.
        Propose(*form, c.Group ? fWorkNumber : fTicket);
        SetInterfaceLanguage(LanguageEnglish);
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].Text.startsWith(QString::fromUtf8(c.Start)))
            << messages[0].Text.toStdString();
        EXPECT_EQ(Count("QZ_Examiners"), 0);
    }
}

// A check the server cannot answer is no wrong number: the examinee is told the server failed,
// at once and without the wait, keeps what was typed, and the log says why.
TEST_F(ProposalTest, AServerErrorInTheCheckIsNoWrongNumber)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    // Without this function, the server cannot answer the check at all; the number itself is
    // valid.
    fDeployment->Exec("drop function CodeExistsInExamAndClient");
    // The server's words reach the log from the worker's thread.
    static QMutex lock;
    static QStringList logged;
    // Static storage outlives earlier runs of this test, so it is emptied first.
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QMutexLocker locker(&lock);
            logged << text;
        });
    // Every step of the penalty wait moves this bar, so zero signals means no wait happened.
    QSignalSpy waited(form->findChild<QProgressBar*>("ProgressChecking"),
                      &QProgressBar::valueChanged);
    Propose(*form, fTicket);
    // The previous handler is restored before any assertion can return early.
    qInstallMessageHandler(previous);
    // Held while reading, in case the worker thread is still logging.
    QMutexLocker locker(&lock);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Unable to connect to the server!");
    EXPECT_EQ(waited.count(), 0) << "no penalty for the server's failure";
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
    EXPECT_EQ(Text(*form, "EditTicket"), fTicket);
    EXPECT_TRUE(logged.join('\n').contains("CodeExistsInExamAndClient"))
        << logged.join('\n').toStdString();
    EXPECT_EQ(Count("QZ_Examiners"), 0);
}

// Initials made only of spaces and a tab count as none. Nothing is stored and no message is shown;
// the station stays on the card.
TEST_F(ProposalTest, BlankInitialsSendNothing)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket, " \t ");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Count("QZ_Examiners"), 0);
    EXPECT_EQ(Count("QZ_Students", "GID = 0"), 0);
}

// A group student enters a job number instead of a ticket, and the initials and phone panel is
// hidden.
TEST_F(ProposalTest, GroupEntryHidesStudentInfo)
{
    auto form = CreateForm();
    OpenProposal(*form, true);
    EXPECT_TRUE(form->findChild<QWidget*>("PanelStudentInfo")->isHidden());
    EXPECT_EQ(Text(*form, "LabelTicket"), "Enter the job number assigned to you");
    Propose(*form, fWorkNumber);
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    // The application is linked to the fixture's group student and not to a new student row.
    EXPECT_EQ(form->Session().SID, fGroupStudent);
    EXPECT_EQ(Count("QZ_Examiners", "SID = ? and State = 'a'", {fGroupStudent}), 1);
}

TEST_F(ProposalTest, StateCodesLeadWhereTheyShould)
{
    struct TCase
    {
        const char* Name;
        // An earlier application of the same ticket (or of the second ticket): its state and
        // initials, if any.
        const char* StoredState;
        const char* StoredInitials;
        bool SecondTicket;
        int Card;
        const char* Message; // nullptr: none
        bool Waits;
        // Defaults to false, so only the last case leaves the secret unsaved.
        bool Elsewhere = false;
    };
    // The first case has no earlier application: a fresh one is stored and the station waits on
    // it.
    const TCase cases[] = {
        {"a", nullptr, nullptr, false, ciWaitAccept, nullptr, true},
        {"f", "f", Initials, false, ciSendProposal, "The exam you chose has already ended for you!",
         false},
        {"w", "w", Initials, false, ciWaitAccept, nullptr, true},
        {"p", "p", Initials, false, ciWaitAccept, nullptr, true},
        {"ticket held under other initials", "p", "Someone Else", false, ciSendProposal,
         "This ticket is already in use under other initials! To go on with your exam, enter the "
         "initials you gave when you first applied with this ticket.",
         false},
        {"initials enrolled with another ticket", "a", Initials, true, ciSendProposal,
         "There is someone with these initials enrolled in the current exam!", false},
        {"made on another computer", "w", Initials, false, ciSendProposal,
         "This application was made on another computer. Please ask the exam organizer to "
         "decline it, then apply again.",
         false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both tables are cleared each round so one case's stored application cannot affect the
        // next.
        fDeployment->Exec("delete from QZ_Examiners");
        fDeployment->Exec("delete from QZ_Students where GID = 0");
        // A null StoredState means no earlier application; StoreApplication is not called.
        if (c.StoredState)
            StoreApplication(c.StoredState, c.StoredInitials,
                             c.SecondTicket ? fSecondTicket : QString(), c.Elsewhere);
        auto form = CreateForm();
        OpenProposal(*form, false);
        Propose(*form, fTicket);
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), c.Card);
        const auto messages = TakeMessages();
        ASSERT_EQ(messages.size(), c.Message ? 1u : 0u);
        if (c.Message) {
            EXPECT_EQ(messages[0].Text, c.Message);
        }
        EXPECT_EQ(form->TaskManager()->TaskKind(), c.Waits ? tkSendProposal : tkNone);
        // The station holds the application's secret whenever it goes on with it.
        if (c.Waits) {
            // The secret is kept as 64 characters whenever the application goes on.
            EXPECT_EQ(form->Session().Secret.size(), 64);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // Not waiting any more: nothing is withdrawn when the station closes.
        form->TaskManager()->SetTaskKind(tkNone);
    }
}

// The trigger makes every insert into QZ_Students fail. The proposal's database work fails as a
// result, and the station reports it as a network error and starts no waiting task.
TEST_F(ProposalTest, FailedProcedureIsReportedAndLeavesTheCard)
{
    fDeployment->Exec("CREATE TRIGGER refuse_students BEFORE INSERT ON QZ_Students FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Kind, mkError);
    EXPECT_EQ(messages[0].Text, "Could not connect to network!");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
    EXPECT_EQ(Edit(*form, "EditTicket")->text(), fTicket);
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkNone);
}

// The surrounding spaces are trimmed: "  Aliyev Ali  " is stored as "Aliyev Ali". The phone comes
// from the mask edit as filled by the fixture.
TEST_F(ProposalTest, StoresTheApplicationWithThePhoneNumber)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket, "  Aliyev Ali  ");
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    EXPECT_EQ(
        fDeployment->Value("select Initials from QZ_Students where ID = ?", {form->Session().SID})
            .toString(),
        "Aliyev Ali");
    EXPECT_EQ(fDeployment->Value("select Tel from QZ_Students where ID = ?", {form->Session().SID})
                  .toString(),
              "(+994)-50-123-45-67");
    // The application row points at the student row just made, so SEID and SID belong together.
    EXPECT_EQ(
        fDeployment->Value("select SID from QZ_Examiners where ID = ?", {form->Session().SEID})
            .toLongLong(),
        form->Session().SID);
}

// Counter: tick 1 shows 9 and tick 10 shows 0. Only tick 11 asks the server. Acceptance is set
// before the ticks to prove that no earlier tick polls.
TEST_F(ProposalTest, CounterShowsNineToZeroAndPollsOnTheEleventhTick)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    // The digit says what it counts.
    EXPECT_EQ(Text(*form, "LabelCounterCaption"), "Seconds until the next check of your entry");
    fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {form->Session().SEID});
    for (int second = 1; second <= 10; ++second) {
        Tick(*form, 1);
        EXPECT_EQ(Text(*form, "LabelCounter"), QString::number(10 - second));
    }
    // Accepted already, but nobody asked yet.
    EXPECT_EQ(
        fDeployment->Value("select State from QZ_Examiners where ID = ?", {form->Session().SEID})
            .toString(),
        "a");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    // This poll sees Accepted = 1, moves the state from 'a' to 'w', and starts the exam download.
    Tick(*form, 1);
    EXPECT_EQ(
        fDeployment->Value("select State from QZ_Examiners where ID = ?", {form->Session().SEID})
            .toString(),
        "w");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciWaitExam);
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkDownloadExam);
    EXPECT_TRUE(form->findChild<QWidget*>("PanelWaitExamInfo")->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("LabelExamStartCounter")->isHidden());
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ProposalTest, WaitsUntilTheOrganizerAccepts)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    // Two polls find the application undecided; the station keeps waiting.
    Tick(*form, 22);
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkSendProposal);
    EXPECT_TRUE(TakeMessages().empty());
    // The organizer accepts; the real clock, shortened, brings the next poll.
    fDeployment->Exec("update QZ_Examiners set Accepted = 1 where ID = ?", {form->Session().SEID});
    // Shortens the real timer so the next poll comes within QTRY's 5 s limit, with no manual
    // ticks.
    form->TaskManager()->SetTickInterval(5);
    QTRY_COMPARE_WITH_TIMEOUT(form->CardPanelMain()->currentIndex(), int(ciWaitExam), 5000);
}

TEST_F(ProposalTest, DeclineShowsText20AndEndsTheStation)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    // Deleting the row is how a decline looks to the station. The poll at tick 11 finds the row
    // gone.
    fDeployment->Exec("delete from QZ_Examiners where ID = ?", {form->Session().SEID});
    Tick(*form, 11);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "The exam organizer rejected your application!");
    EXPECT_TRUE(form->Ended());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkNone);
}

TEST_F(ProposalTest, BackFromWaitingWithdrawsTheApplication)
{
    // The same withdrawal runs once for a ticket examinee and once for a group student.
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "group" : "ticket");
        auto form = CreateForm();
        OpenProposal(*form, group);
        Propose(*form, group ? fWorkNumber : fTicket);
        ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
        const qint64 student = form->Session().SID;
        Tick(*form, 3);
        // Three ticks after the proposal: 10 - 3 = 7.
        EXPECT_EQ(Text(*form, "LabelCounter"), "7");
        Click(*form, "ButtonBackToSendProposal");
        EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
        // The counter goes back to 9, so a new proposal starts a full count.
        EXPECT_EQ(Text(*form, "LabelCounter"), "9");
        EXPECT_EQ(form->TaskManager()->TaskKind(), tkNone);
        EXPECT_EQ(Edit(*form, "EditTicket")->text(), group ? fWorkNumber : fTicket);
        EXPECT_EQ(Count("QZ_Examiners"), 0);
        // A ticket examinee's student row goes with the application; a group student stays.
        EXPECT_EQ(Count("QZ_Students", "ID = ?", {student}), group ? 1 : 0);
        EXPECT_TRUE(TakeMessages().empty());
    }
}

TEST_F(ProposalTest, FailedWithdrawalKeepsTheExamineeWaiting)
{
    auto form = CreateForm();
    OpenProposal(*form, false);
    Propose(*form, fTicket);
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    // Blocks deleting rows from QZ_Examiners, so the withdrawal fails on the server.
    fDeployment->Exec("create trigger KeepExaminers before delete on QZ_Examiners for each row "
                      "signal sqlstate '45000' set message_text = 'kept'");
    Click(*form, "ButtonBackToSendProposal");
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "Could not connect to network!");
    // The rest of the back button's work is skipped: still waiting, still polling.
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    EXPECT_EQ(form->TaskManager()->TaskKind(), tkSendProposal);
    EXPECT_EQ(Count("QZ_Examiners"), 1);
    // With the trigger gone, the same button withdraws the application normally.
    fDeployment->Exec("drop trigger KeepExaminers");
    Click(*form, "ButtonBackToSendProposal");
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciSendProposal);
    EXPECT_EQ(Count("QZ_Examiners"), 0);
}

TEST_F(ProposalTest, ClosingWhileWaitingWithdrawsTheApplication)
{
    {
        auto form = CreateForm();
        OpenProposal(*form, false);
        Propose(*form, fTicket);
        ASSERT_EQ(Count("QZ_Examiners"), 1);
        form->close();
    }
    EXPECT_EQ(Count("QZ_Examiners"), 0);
    // The student row made for the application is removed along with it.
    EXPECT_EQ(Count("QZ_Students", "GID = 0"), 0);
}

TEST_F(ProposalTest, SqlLikeTextInEveryEditIsHarmless)
{
    const QString hostile = "x'); DROP TABLE QZ_Students; --";
    auto form = CreateForm();
    // Quote-and-comment text in the search finds no exam rather than every exam.
    Search(*form, hostile, "' OR 1=1");
    EXPECT_EQ(Text(*form, "LabelSerachResult"), "Exam not found!");
    // A real key with an injected name also matches nothing; the station stays on the start card.
    Search(*form, "demo-org' -- ", ExKey);
    EXPECT_EQ(form->CardPanelMain()->currentIndex(), ciStart);
    OpenProposal(*form, false);
    // The injected ticket fails the check and gives exactly one refusal.
    Propose(*form, "' OR 1=1", hostile);
    EXPECT_EQ(TakeMessages().size(), 1u);
    Click(*form, "ButtonOfferExam");
    Propose(*form, fTicket, hostile);
    ASSERT_EQ(form->CardPanelMain()->currentIndex(), ciWaitAccept);
    // The hostile initials are stored word for word, read back as plain text.
    EXPECT_EQ(
        fDeployment->Value("select Initials from QZ_Students where ID = ?", {form->Session().SID})
            .toString(),
        hostile);
    // QZ_Exams still holds four rows and QZ_Students two, the new applicant among them. No table
    // was dropped or changed by the injected text.
    EXPECT_EQ(Count("QZ_Exams"), 4);
    EXPECT_EQ(Count("QZ_Students"), 2);
    EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
