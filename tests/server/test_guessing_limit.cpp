// Guessing tickets and work numbers with the station's credentials: the routines count the wrong
// numbers of each client address per exam and refuse the address for a while after five within a
// minute, while right numbers never count.

#include "ApplicationSecret.h"
#include "DataModuleMain.h"
#include "ServerErrors.h"
#include "ServerTestEnv.h"
#include "TicketCheck.h"

#include <functional>
#include <memory>

namespace {

const QString Ticket = QStringLiteral("TICKET01");
const QString WorkNumber = QStringLiteral("WORK0001");

class GuessingLimitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_DATABASE_SERVER();
        fDeployment = std::make_unique<TTestDeployment>();
        TTestDeployment& db = *fDeployment;
        fClient = db.Insert("insert into QZ_Clients (Login) values ('center')");
        fExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                          "values (?, 'Physics', 3600, 'KEY12345', 'Y')",
                          {fClient});
        fOtherExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
                               "values (?, 'Chemistry', 3600, 'KEY12345', 'Y')",
                               {fClient});
        for (const qint64 exam : {fExam, fOtherExam})
            db.Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                    {fClient, exam, Ticket});
        const qint64 group =
            db.Insert("insert into QZ_Groups (CID, Name) values (?, 'G')", {fClient});
        db.Exec("insert into QZ_Students (GID, Identity, Initials) values (?, ?, 'Group One')",
                {group, WorkNumber});
        fStation = MakeStation(db.StationSettings());
    }

    static std::unique_ptr<TDataModuleMain> MakeStation(const TDatabaseSettings& settings)
    {
        return std::make_unique<TDataModuleMain>([settings] { return settings; },
                                                 settings.Database);
    }
    // A number with a right check character that is no ticket or work number of the exam: what
    // a guesser sends.
    static QString Guess(int n)
    {
        const QString body = QStringLiteral("G%1").arg(n, 6, 10, QChar(u'0'));
        return body + TicketCheckCharacter(body);
    }
    QString RefusalLog()
    {
        return fDeployment
            ->Value("select group_concat(concat_ws('|', Address, EID, Refused, "
                    "timestampdiff(second, RefusedFrom, RefusedUntil)) order by ID) "
                    "from QZ_Guess_Refusals")
            .toString();
    }

    std::unique_ptr<TTestDeployment> fDeployment;
    std::unique_ptr<TDataModuleMain> fStation;
    qint64 fClient = 0, fExam = 0, fOtherExam = 0;
};

// Each way a station can try a number: wrong ones count, and while the address is refused every
// try of that way is refused, also with a right number; the tables stay as they were.
TEST_F(GuessingLimitTest, FiveWrongNumbersRefuseTheAddressForFiveMinutes)
{
    struct TWay
    {
        const char* Name;
        qint64 LimitExam;                          // the exam the limit is kept for (0: work numbers)
        std::function<bool(const QString&)> Try;   // true: the number was taken
        std::function<bool(const QString&)> Refused;
        QString Right;
    };
    TDataModuleMain& station = *fStation;
    const qint64 client = fClient, exam = fExam;
    const TWay ways[] = {
        {"ticket check", fExam,
         [&](const QString& number) { return station.GetIsExistsValidTicket(number, exam, client); },
         [&](const QString& number) {
             try {
                 station.GetIsExistsValidTicket(number, exam, client);
             } catch (const EGuessingRefused&) {
                 return true;
             }
             return false;
         },
         Ticket},
        {"work-number check", 0,
         [&](const QString& number) { return station.GetIsExistsValidIdentity(number, client); },
         [&](const QString& number) {
             try {
                 station.GetIsExistsValidIdentity(number, client);
             } catch (const EGuessingRefused&) {
                 return true;
             }
             return false;
         },
         WorkNumber},
        {"application with a ticket", fExam,
         [&](const QString& number) {
             return ApplyWithTicket(station, "Guesser", number, client, exam).State != u'n';
         },
         [&](const QString& number) {
             return ApplyWithTicket(station, "Guesser", number, client, exam).State == u'r';
         },
         Ticket},
        {"application with a work number", 0,
         [&](const QString& number) {
             return ApplyWithWorkNumber(station, number, client, exam).State != u'n';
         },
         [&](const QString& number) {
             return ApplyWithWorkNumber(station, number, client, exam).State == u'r';
         },
         WorkNumber},
    };
    int guess = 0;
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        fDeployment->Exec("delete from QZ_Guess_Limits");
        fDeployment->Exec("delete from QZ_Guess_Refusals");
        fDeployment->Exec("delete from QZ_Examiners");
        const QString before = fDeployment->Snapshot();
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(way.Try(Guess(++guess))) << i;
        EXPECT_EQ(RefusalLog(), QString("127.0.0.1|%1|0|300").arg(way.LimitExam));
        EXPECT_TRUE(way.Refused(Guess(++guess)));
        EXPECT_TRUE(way.Refused(way.Right));
        EXPECT_EQ(RefusalLog(), QString("127.0.0.1|%1|2|300").arg(way.LimitExam));
        EXPECT_EQ(fDeployment->Snapshot(), before);

        // Once the refusal ran out (moved back here), the right number is taken again, and the
        // count of wrong ones starts from nothing.
        fDeployment->Exec("update QZ_Guess_Limits set RefusedUntil = now(3)");
        EXPECT_TRUE(way.Try(way.Right));
        EXPECT_FALSE(way.Try(Guess(++guess)));
        EXPECT_FALSE(way.Refused(way.Right));
    }
}

// A refusal holds for one exam (tickets) or for the organizer's work numbers: the other exam's
// tickets and the work numbers are still taken.
TEST_F(GuessingLimitTest, RefusalHoldsForOneExam)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(fStation->GetIsExistsValidTicket(Guess(i), fExam, fClient));
    EXPECT_THROW(fStation->GetIsExistsValidTicket(Ticket, fExam, fClient), EGuessingRefused);
    EXPECT_TRUE(fStation->GetIsExistsValidTicket(Ticket, fOtherExam, fClient));
    EXPECT_TRUE(fStation->GetIsExistsValidIdentity(WorkNumber, fClient));
    // Numbers that are no numbers, and exams that are not open, are answered without counting.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(fStation->GetIsExistsValidTicket("G00000", fOtherExam, fClient));
        EXPECT_FALSE(fStation->GetIsExistsValidTicket(Guess(i), fOtherExam + 100, fClient));
    }
    EXPECT_TRUE(fStation->GetIsExistsValidTicket(Ticket, fOtherExam, fClient));
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Guess_Limits").toInt(), 1);
}

// A hall behind one address: right numbers never count, and four wrong ones a minute among them
// refuse nobody.
TEST_F(GuessingLimitTest, HallBehindOneAddressAppliesFreely)
{
    constexpr int Stations = 40;
    QStringList tickets;
    for (int i = 0; i < Stations; ++i) {
        tickets << NewTicketNumber();
        fDeployment->Exec("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                          {fClient, fExam, tickets.back()});
    }
    for (int i = 0; i < Stations; ++i) {
        if (i % 10 == 0) {
            EXPECT_FALSE(fStation->GetIsExistsValidTicket(Guess(i), fExam, fClient));
        }
        ASSERT_TRUE(fStation->GetIsExistsValidTicket(tickets[i], fExam, fClient)) << i;
        EXPECT_EQ(ApplyWithTicket(*fStation, QString("Examinee %1").arg(i), tickets[i], fClient,
                                  fExam)
                      .State,
                  u'a')
            << i;
    }
    EXPECT_EQ(RefusalLog(), QString());
}

// The counts are forgotten a day after their last minute and refusal; the log of refusals stays.
TEST_F(GuessingLimitTest, OldCountsAreForgottenAndTheLogStays)
{
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(fStation->GetIsExistsValidTicket(Guess(i), fExam, fClient));
    EXPECT_FALSE(fStation->GetIsExistsValidIdentity(Guess(6), fClient));
    fDeployment->Exec("call ForgetOldWrongNumbers()");
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Guess_Limits").toInt(), 2);
    fDeployment->Exec("update QZ_Guess_Limits set WindowStart = now(3) - interval 25 hour, "
                      "RefusedUntil = if(EID = 0, null, now(3) - interval 25 hour)");
    fDeployment->Exec("call ForgetOldWrongNumbers()");
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Guess_Limits").toInt(), 0);
    EXPECT_EQ(fDeployment->Value("select count(*) from QZ_Guess_Refusals").toInt(), 1);
    EXPECT_EQ(fDeployment
                  ->Value("select count(*) from information_schema.EVENTS where "
                          "EVENT_SCHEMA = database() and EVENT_NAME = 'QZ_Guess_Cleanup'")
                  .toInt(),
              1);
}

// Behind the front the routines count by the station's own address, which the front passes on:
// not by the front's, which all stations would share.
TEST_F(GuessingLimitTest, CountsTheAddressTheFrontPassesOn)
{
    const quint16 front = quint16(qEnvironmentVariableIntValue("POLLARIS_SQL_FRONT_PORT"));
    if (front == 0)
        GTEST_SKIP() << "no front (POLLARIS_SQL_FRONT_PORT)";
    TDatabaseSettings settings = fDeployment->StationSettings();
    settings.Port = front;
    const std::unique_ptr<TDataModuleMain> station = MakeStation(settings);
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(station->GetIsExistsValidTicket(Guess(i), fExam, fClient));
    EXPECT_EQ(RefusalLog(), "127.0.0.1|" + QString::number(fExam) + "|0|300");
}

} // namespace
