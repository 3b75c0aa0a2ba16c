/*
 * Sets up and drives a station window against a test database deployment of its own. SetUp first
 * points the station's settings at a temporary folder, switches it to English and makes the
 * internet check always succeed. It also installs a message answerer that records every message,
 * then creates the deployment and inserts its rows. CreateForm writes the vault for that
 * deployment before it constructs TFormMain. Every helper that acts on the window (CreateForm,
 * Click, Tick) ends with Settle, so the next assertion sees the server work finished. TearDown
 * removes the hooks SetUp installed, deletes the test's FTP folder and checks that no override
 * cursor is left.
 */
#include "StationFixture.h"
#include "AnswerKeys.h"
#include "BackendWorker.h"
#include "ExamSearch.h"
#include "ExamNodes.h"
#include "FileVersion.h"
#include "ProjectHash.h"
#include "QVCryptorEngine.h"
#include "SqlStationBackend.h"
#include "StationClock.h"
#include "TestApplication.h"
#include "TicketCheck.h"
#include "TranslateTable.h"
#include "VaultPassphrase.h"
#include "VeltranoUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

void EnsureApplication()
{
    EnsureTestApplication();
}

// Stores value as a string-typed vault parameter; AddOrSetValue lets a repeated key replace the
// earlier value.
void AddString(TQVCryptorEngine& vault, const QString& key, const QString& value)
{
    auto param = std::make_unique<TQVCryptorParam>(cptString);
    param->SetStringParam(value);
    vault.Params().AddOrSetValue(key, std::move(param));
}

// A port on this machine that nothing listens on.
quint16 ClosedPort()
{
    // The server listens on a free loopback port and is destroyed on return, so the returned port
    // has nothing listening and a connect to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

} // namespace

void StationFixture::SetUp()
{
    REQUIRE_DATABASE_SERVER();
    SetUpStation();
    // InsertDeploymentRows dereferences fDeployment, so the deployment must exist first.
    fDeployment = std::make_unique<TTestDeployment>();
    InsertDeploymentRows();
}

void StationFixture::SetUpStation()
{
    EnsureApplication();
    // Test mode plus both settings formats redirected to fSettingsDir keeps the station's user
    // settings inside the temporary folder.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fSettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, fSettingsDir.path());
    SetInterfaceLanguage(LanguageEnglish);
    TVeltranoUtils::SetInternetQuery([] { return true; });
    // The lambda captures this, which is why TearDown must replace it. Only confirmations consume
    // the queue; with fConfirmAnswers {true}, the first confirmation gets true and the second gets
    // false because the queue is empty.
    TMessageService::SetAnswerer([this](const TShownMessage& message) {
        fMessages.push_back(message);
        if (message.Kind != mkConfirm || fConfirmAnswers.empty())
            return false;
        const bool answer = fConfirmAnswers.front();
        fConfirmAnswers.pop_front();
        return answer;
    });
}

void StationFixture::PublishProject(const QByteArray& packed)
{
    // As `exam publish` does: the answer keys stored apart, the rest sealed.
    const TKeylessProject published = SplitAnswerKeys(packed);
    PublishSealed(*fDeployment, fExam,
                  FtpRoot() + FtpFolder() +
                      QStringLiteral("/QZ_EXAMS/%1_%2").arg(fOrganizer).arg(fExam),
                  published.Packed);
    // "replace into" lets a second publish overwrite the exam's key row instead of adding another.
    fDeployment->Exec("replace into QZ_ExamKeys (EID, AnswerKeys) values (?, ?)",
                      {fExam, QString::fromUtf8(published.Keys.ToJson())});
}

void StationFixture::InsertDeploymentRows()
{
    TTestDeployment& db = *fDeployment;
    // The rows are two active exams of the organizer (one with AutoResult 'Y', one 'N'), one
    // inactive exam and an active exam of a second organizer. All use the same ExKey, so a search
    // by Login and ExKey has rows to leave out both by organizer and by Active.
    fOrganizer = db.Insert("insert into QZ_Clients (Login, Name) values (?, 'Demo')", {Login});
    const qint64 other =
        db.Insert("insert into QZ_Clients (Login, Name) values ('other-org', 'Other')");
    fExam = db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active, AutoResult) "
                      "values (?, 'Mathematics', 5400, ?, 'Y', 'Y')",
                      {fOrganizer, ExKey});
    db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active, AutoResult) "
              "values (?, 'Physics', 90, ?, 'Y', 'N')",
              {fOrganizer, ExKey});
    db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
              "values (?, 'Closed exam', 600, ?, 'N')",
              {fOrganizer, ExKey});
    db.Insert("insert into QZ_Exams (CID, Exam, Duration, ExKey, Active) "
              "values (?, 'Other exam', 600, ?, 'Y')",
              {other, ExKey});
    // Both tickets belong to the Mathematics exam; fWorkNumber, made the same way, is the group
    // student's Identity.
    fTicket = NewTicketNumber();
    fSecondTicket = NewTicketNumber();
    for (const QString& ticket : {fTicket, fSecondTicket})
        db.Insert("insert into QZ_Tickets (CID, EID, Code) values (?, ?, ?)",
                  {fOrganizer, fExam, ticket});
    fGroup = db.Insert("insert into QZ_Groups (CID, Name) values (?, 'Group A')", {fOrganizer});
    fWorkNumber = NewTicketNumber();
    fGroupStudent = db.Insert("insert into QZ_Students (GID, Identity, Initials) values (?, ?, "
                              "'Group Student')",
                              {fGroup, fWorkNumber});
}

void StationFixture::TearDown()
{
    // These setters are global, so empty functions are installed to stop later code from calling
    // into this destroyed fixture.
    TMessageService::SetAnswerer({});
    TVeltranoUtils::SetInternetQuery({});
    TStationClock::SetSource({});
    // FtpFolder dereferences fDeployment, so the folder is removed only while the deployment still
    // exists, before the reset below.
    if (HaveFtpServer() && fDeployment)
        QDir(FtpRoot() + FtpFolder()).removeRecursively();
    fDeployment.reset();
    // The expectation reports a leftover busy cursor, and the loop then pops every override so the
    // next test does not start with one.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor was left on";
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

QString StationFixture::FtpFolder() const
{
    // The folder is "/" plus the database name; for example, database "t123" gives "/t123".
    return u'/' + fDeployment->Database();
}

std::unique_ptr<TFormMain> StationFixture::CreateForm(bool reachable, bool show, bool ftpReachable)
{
    // Without a deployment, the vault already in the program folder is kept as is.
    if (fDeployment)
        WriteVault(reachable, ftpReachable);
    TStationOptions options;
    const QString program = fProgramFolder.isEmpty() ? fProgramDir.path() : fProgramFolder;
    options.ProgramFolder = program + '/';
    options.ExecutableFile = QDir(program).filePath("Pollaris");
    options.WrongNumberWaitStep = 2;
    // A zero fTickInterval keeps the station's own interval.
    if (fTickInterval > 0)
        options.TickInterval = fTickInterval;
    options.DataFolder = fDataFolder.isEmpty() ? fDataDir.path() : fDataFolder;
    auto form = std::make_unique<TFormMain>(options);
    // A form that ended during construction is neither shown nor settled.
    if (show && !form->Ended()) {
        form->resize(1280, 800);
        form->show();
    }
    // The first connect and what the window does once it is on the screen (the version check)
    // are answered too.
    if (!form->Ended())
        Settle(*form);
    return form;
}

void StationFixture::WriteVault(bool reachable, bool ftpReachable)
{
    const TDatabaseSettings station = fDeployment->StationSettings();
    TQVCryptorEngine vault(VaultPassphrase());
    AddString(vault, "SQL_Provider", station.Provider);
    AddString(vault, "SQL_Server", station.Server);
    AddString(vault, "SQL_UserName", station.UserName);
    AddString(vault, "SQL_Password", station.Password);
    AddString(vault, "SQL_Database", station.Database);
    AddString(vault, TlsCaFileKey, station.CaFile);
    auto port = std::make_unique<TQVCryptorParam>(cptUInt16);
    port->SetUInt16Param(reachable ? station.Port : ClosedPort());
    vault.Params().AddOrSetValue("SQL_Port", std::move(port));
    if (HaveFtpServer()) {
        const TCloudSettings ftp = StationFtpSettings(); // the stations' read-only account
        AddString(vault, "FTP_Host", ftp.Host);
        auto ftpPort = std::make_unique<TQVCryptorParam>(cptUInt16);
        ftpPort->SetUInt16Param(ftpReachable ? ftp.Port : ClosedPort());
        vault.Params().AddOrSetValue("FTP_Port", std::move(ftpPort));
        AddString(vault, "FTP_Username", ftp.UserName);
        AddString(vault, "FTP_Password", ftp.Password);
        AddString(vault, "Ftp_Path", FtpFolder());
    }
    // When the exam mode is locked, no ExamMode key is written at all, leaving the station's
    // default.
    if (!fExamModeLocked) {
        auto examMode = std::make_unique<TQVCryptorParam>(cptBool);
        examMode->SetBoolParam(false);
        vault.Params().AddOrSetValue("ExamMode", std::move(examMode));
    }
    // This uses the same folder choice as CreateForm, so the station finds the vault it is given.
    vault.SaveToFile(QDir(fProgramFolder.isEmpty() ? fProgramDir.path() : fProgramFolder)
                         .filePath(VaultFileName));
}

void StationFixture::WriteExecutable(quint16 major, quint16 minor)
{
    const auto record = MakeVersionRecord({major, minor, 0, 0});
    // The result is a 4096-byte filler with the version record inserted at offset 1000, so the
    // file is 4096 plus the record size and the record sits inside it.
    QByteArray bytes(4096, '\x90');
    const QByteArray withVersion(record.data(), qsizetype(record.size()));
    bytes.insert(1000, withVersion);
    QFile file(fProgramDir.filePath("Pollaris"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QLineEdit* StationFixture::Edit(TFormMain& form, const char* name)
{
    auto* edit = form.findChild<QLineEdit*>(name);
    // A missing widget fails the test with its name, but null is still returned to the caller.
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

QString StationFixture::Text(TFormMain& form, const char* name)
{
    QWidget* widget = form.findChild<QWidget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    // The value is read through the "text" property, so any widget kind with that property works;
    // a missing widget yields an empty string.
    return widget ? widget->property("text").toString() : QString();
}

void StationFixture::Click(TFormMain& form, const char* button)
{
    auto* widget = form.findChild<QAbstractButton*>(button);
    // ASSERT_NE returns from Click before dereferencing a missing button.
    ASSERT_NE(widget, nullptr) << button;
    widget->click();
    Settle(form);
}

void StationFixture::Search(TFormMain& form, const QString& login, const QString& exKey)
{
    Edit(form, "EditOrganizerName")->setText(login);
    Edit(form, "EditActiveExamPassword")->setText(exKey);
    Click(form, "ButtonSearchExam");
}

void StationFixture::OpenProposal(TFormMain& form, bool asGroupStudent)
{
    Search(form, Login, ExKey);
    ASSERT_EQ(form.CardPanelMain()->currentIndex(), ciSelectExam);
    Click(form, asGroupStudent ? "ButtonOfferAsGroupStudent" : "ButtonOfferExam");
    ASSERT_EQ(form.CardPanelMain()->currentIndex(), ciSendProposal);
}

void StationFixture::Propose(TFormMain& form, const QString& code, const QString& initials)
{
    // A group student's proposal has no initials or phone fields to fill; only the ticket is
    // entered.
    if (!form.ProposalAsGroupStudent()) {
        Edit(form, "EditSendProposal")->setText(initials);
        Edit(form, "MaskEditTel")->setText("501234567");
    }
    Edit(form, "EditTicket")->setText(code);
    Click(form, "ButtonSendProposal");
}

void StationFixture::Tick(TFormMain& form, int count)
{
    for (int i = 0; i < count; ++i) {
        // Checking the timer before each tick makes a tick sent after the workflow stopped fail
        // with its 1-based number.
        ASSERT_TRUE(form.TaskManager()->TimerActive()) << "tick " << i + 1;
        form.TaskManager()->TimerTick();
        Settle(form);
    }
}

std::vector<TShownMessage> StationFixture::TakeMessages()
{
    // Returns the recorded messages and leaves fMessages empty for the next call.
    return std::exchange(fMessages, {});
}

qint64 StationFixture::Count(const QString& table, const QString& where, const QVariantList& values)
{
    // The table and where text are spliced into the SQL, and values bind to its "?" marks; for
    // example, Count("QZ_Tickets", "EID = ?", {fExam}) runs "select count(*) from QZ_Tickets where
    // EID = ?".
    return fDeployment
        ->Value(QStringLiteral("select count(*) from %1 where %2").arg(table, where), values)
        .toLongLong();
}

void OnStationData(TFormMain& form, const std::function<void(TDataModuleMain&)>& fn)
{
    // Wait runs the lambda on the backend worker; the static_cast relies on the form's backend
    // being a TSqlStationBackend.
    form.Backend()->Wait<void>(
        [&fn](IStationBackend& backend) { fn(static_cast<TSqlStationBackend&>(backend).Data()); });
}

void Settle(TFormMain& form)
{
    TStationSession* road = form.Road();
    TExamSearch* search = form.Search();
    // This pumps events in 5 ms slices while the road or the search is busy or the road is
    // Applying; after 30 seconds the assertion fails and ends the wait.
    QDeadlineTimer deadline(30000);
    while (road->Busy() > 0 || road->Step() == TStationSession::TStep::Applying ||
           search->Busy() > 0) {
        ASSERT_FALSE(deadline.hasExpired()) << "the station's server work did not end";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}
