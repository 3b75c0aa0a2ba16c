/*
 * Collects per-statement timings and error counts for the load driver, one TLoadStats per thread,
 * and turns them into percentiles. Add stores each duration as a 32-bit microsecond count, Message
 * keeps at most three distinct texts per kind, and Merge folds another thread's stats in through
 * Message, so the cap and the deduplication still hold after merging. Summary sorts a kind's
 * timings in place before it reads nearest-rank percentiles from them.
 */
#include "LoadStats.h"

#include <algorithm>
#include <cmath>

QString LoadStatementName(TLoadStatement statement)
{
    // Indexed by TLoadStatement, so the entries must stay in enum order, and statement must lie
    // below lsCount.
    static const char* const names[lsCount] = {
        "Connect",
        "GetVersionFromBase",
        "Search_Exam_For_Client_And_Exkey",
        "ExamList",
        "GetIsExistsValidTicket",
        "InsertStudentAndExaminer",
        "WithdrawApplication",
        "PollApplication",
        "ApplicationAdvertKey",
        "ApplicationProjectHash",
        "download of the project (file store)",
        "StartApplication",
        "CommitAnswers",
        "FinishApplication",
        "ApplicationReceipt",
        "StationHeartbeat",
        "organizer: the applications list",
        "organizer: Accept",
    };
    return QString::fromLatin1(names[statement]);
}

bool IsOrganizerStatement(TLoadStatement statement)
{
    return statement == lsOrganizerList || statement == lsOrganizerAccept;
}

void TLoadStats::Add(TLoadStatement statement, std::chrono::steady_clock::duration took)
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    // A negative duration becomes 0, and anything past 0xFFFFFFFF microseconds, a little over 71
    // minutes, is held at that ceiling.
    fKinds[statement].Micros.push_back(quint32(std::clamp<qint64>(micros, 0, 0xFFFFFFFF)));
}

void TLoadStats::Message(TLoadStatement statement, const QString& message)
{
    QStringList& messages = fKinds[statement].Messages;
    if (messages.size() < 3 && !messages.contains(message))
        messages << message;
}

void TLoadStats::Merge(const TLoadStats& other)
{
    for (int i = 0; i < lsCount; ++i) {
        TKind& mine = fKinds[i];
        const TKind& theirs = other.fKinds[i];
        mine.Micros.insert(mine.Micros.end(), theirs.Micros.begin(), theirs.Micros.end());
        mine.Errors += theirs.Errors;
        mine.Refused += theirs.Refused;
        for (const QString& message : theirs.Messages)
            Message(TLoadStatement(i), message);
    }
}

TLoadStats::TSummary TLoadStats::Summary(TLoadStatement statement)
{
    TKind& kind = fKinds[statement];
    TSummary summary;
    summary.Count = kind.Micros.size();
    summary.Errors = kind.Errors;
    summary.Refused = kind.Refused;
    if (kind.Micros.empty())
        return summary;
    std::sort(kind.Micros.begin(), kind.Micros.end());
    // Nearest rank: the smallest value with at least p of the timings at or below it.
    const auto rank = [&](double p) {
        const std::size_t n = kind.Micros.size();
        // Example: with ten timings, p 0.99 gives ceil(9.9) = 10, the largest, and p 0.5 gives 5,
        // the fifth smallest.
        std::size_t index = std::size_t(std::ceil(p * double(n)));
        index = std::clamp<std::size_t>(index, 1, n);
        return kind.Micros[index - 1] / 1000.0;
    };
    summary.P50 = rank(0.50);
    summary.P99 = rank(0.99);
    summary.Max = kind.Micros.back() / 1000.0;
    return summary;
}
