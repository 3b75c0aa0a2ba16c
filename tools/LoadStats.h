#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <vector>

// What the load driver times: every operation of the station's data module and of the
// organizer's console that a simulated road calls, one kind each.
enum TLoadStatement : int
{
    lsConnect,
    lsGetVersionFromBase,
    lsSearchExam,
    lsExamList,
    lsGetIsExistsValidTicket,
    lsInsertStudentAndExaminer,
    lsWithdrawApplication,
    lsPollApplication,
    lsApplicationAdvertKey,
    lsApplicationProjectHash,
    lsDownloadProject,
    lsStartApplication,
    lsCommitAnswers,
    lsFinishApplication,
    lsApplicationReceipt,
    lsStationHeartbeat,
    lsOrganizerList,
    lsOrganizerAccept,
    lsCount
};

QString LoadStatementName(TLoadStatement statement);
// True for the organizer's statements, which a station never runs.
bool IsOrganizerStatement(TLoadStatement statement);
// True for a transfer from the file store, timed beside the statements.
inline bool IsTransfer(TLoadStatement statement)
{
    return statement == lsDownloadProject;
}

// The timings of one thread; merged into one after the run.
class TLoadStats
{
public:
    struct TKind
    {
        std::vector<quint32> Micros;
        quint64 Errors = 0;   // raised, refused by the server or an unexpected answer
        quint64 Refused = 0;  // answers the workflow expects (an acceptance poll before the accept)
        QStringList Messages; // the first few error messages
    };

    void Add(TLoadStatement statement, std::chrono::steady_clock::duration took);
    void Error(TLoadStatement statement) { ++fKinds[statement].Errors; }
    // Keeps the first few distinct messages of a kind's errors.
    void Message(TLoadStatement statement, const QString& message);
    void Refused(TLoadStatement statement) { ++fKinds[statement].Refused; }
    // An error already counted that the workflow expects after all.
    void ErrorWasRefusal(TLoadStatement statement)
    {
        --fKinds[statement].Errors;
        ++fKinds[statement].Refused;
    }
    void Merge(const TLoadStats& other);

    const TKind& Kind(TLoadStatement statement) const { return fKinds[statement]; }

    struct TSummary
    {
        quint64 Count = 0;
        double P50 = 0, P99 = 0, Max = 0; // milliseconds
        quint64 Errors = 0;
        quint64 Refused = 0;
    };
    // Sorts the kind's timings.
    TSummary Summary(TLoadStatement statement);

private:
    std::array<TKind, lsCount> fKinds;
};

// Times fn as one statement of the kind; a raised error is counted and raised again.
template <typename F> auto Timed(TLoadStats& stats, TLoadStatement statement, F&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            stats.Add(statement, std::chrono::steady_clock::now() - start);
        } else {
            auto result = fn();
            stats.Add(statement, std::chrono::steady_clock::now() - start);
            return result;
        }
    } catch (...) {
        stats.Add(statement, std::chrono::steady_clock::now() - start);
        stats.Error(statement);
        throw;
    }
}
