#pragma once

#include "FormMain.h"
#include "MessageService.h"
#include "ServerTestEnv.h"

#include <QEvent>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLineEdit;
class TDataModuleMain;

// Counts the events of one kind that reach an object.
class TEventCounter : public QObject
{
public:
    TEventCounter(QObject& watched, QEvent::Type type, int& count) : fType(type), fCount(count)
    {
        watched.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == fType)
            ++fCount;
        return false;
    }

private:
    QEvent::Type fType;
    int& fCount;
};

// Runs fn with the data module under the station's servers, on their worker's thread, where
// its connection lives.
void OnStationData(TFormMain& form, const std::function<void(TDataModuleMain&)>& fn);
// Until the station's road and its exam search have no server work in flight and no wait
// running.
void Settle(TFormMain& form);

// A station against a deployment of its own: the user's settings in a temporary folder, the
// vault in a temporary program folder, an organizer with active exams, tickets and a group
// student. Every message the station shows is recorded instead of opening a modal box;
// confirmations are answered from a queue (No when it is empty).
class StationFixture : public testing::Test
{
protected:
    static constexpr const char* Login = "demo-org";
    static constexpr const char* ExKey = "Key12345";
    static constexpr const char* Initials = "Aliyev Ali Vali";

    void SetUp() override;
    void TearDown() override;
    // The station's side of SetUp alone: settings, messages, language; no deployment.
    void SetUpStation();
    // The deployment's organizers, exams, tickets, group and student.
    void InsertDeploymentRows();

    // A new station (FormCreate) whose vault points at the deployment, or at a port nobody
    // listens on (without a deployment, the vault already in the program folder is used);
    // shown (FormShow) unless told otherwise. The file store is the test's FTP
    // server (a closed port when ftpReachable is false), its base folder FtpFolder().
    std::unique_ptr<TFormMain> CreateForm(bool reachable = true, bool show = true,
                                          bool ftpReachable = true);
    // The station's vault in the program folder, for the deployment.
    void WriteVault(bool reachable = true, bool ftpReachable = true);
    // The test's own base folder on the file store: "/" and the deployment's database name.
    QString FtpFolder() const;
    // Publishes a packed project for the test's exam as `exam publish` does: the file the
    // stations download without its answer keys, its fingerprint and the keys in the database.
    void PublishProject(const QByteArray& packed);
    // The station's file version: an executable with a version record in the program folder.
    void WriteExecutable(quint16 major, quint16 minor);

    // Driving the station as a person does.
    void Search(TFormMain& form, const QString& login, const QString& exKey);
    void Click(TFormMain& form, const char* button);
    QLineEdit* Edit(TFormMain& form, const char* name);
    QString Text(TFormMain& form, const char* name);
    // Search, list, an offer button and the proposal's fields filled in.
    void OpenProposal(TFormMain& form, bool asGroupStudent);
    void Propose(TFormMain& form, const QString& code, const QString& initials = Initials);
    // Ticks of the workflow clock, delivered as the timer delivers them.
    void Tick(TFormMain& form, int count);

    // The texts shown since the last call.
    std::vector<TShownMessage> TakeMessages();
    qint64 Count(const QString& table, const QString& where = QStringLiteral("1 = 1"),
                 const QVariantList& values = {});

    QTemporaryDir fSettingsDir;
    QTemporaryDir fProgramDir;
    // The program folder of the vault when not fProgramDir.
    QString fProgramFolder;
    // The workflow clock's tick in milliseconds when not the station's own.
    int fTickInterval = 0;
    // The station's vault leaves the exam mode on (the deployment's default). Off unless a test
    // asks: the locked window covers the screen, and the other tests lay the window out at the
    // sizes they choose.
    bool fExamModeLocked = false;
    // The station's folder of resume files and answer journals (fDataDir unless a test points
    // it elsewhere before creating the form).
    QTemporaryDir fDataDir;
    QString fDataFolder;
    std::unique_ptr<TTestDeployment> fDeployment;
    qint64 fOrganizer = 0;
    qint64 fExam = 0;
    qint64 fGroup = 0;
    qint64 fGroupStudent = 0;
    QString fTicket;
    QString fSecondTicket;
    QString fWorkNumber;
    std::vector<TShownMessage> fMessages;
    std::deque<bool> fConfirmAnswers;
};
