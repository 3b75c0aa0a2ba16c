#include "ResultScorer.h"

#include <bit>
#include <cstring>

namespace {

// Answers kept per question for sharing: enough for the marks of a choice question.
constexpr size_t KnownAnswers = 8;

// The GUID as two words, compared and hashed without a call.
struct TGuidKey
{
    quint64 Low, High;
    explicit TGuidKey(const TGUID& guid)
    {
        static_assert(sizeof(TGUID) == 16);
        std::memcpy(&Low, &guid, 8);
        std::memcpy(&High, reinterpret_cast<const char*>(&guid) + 8, 8);
    }
    bool operator==(const TGuidKey&) const = default;
    size_t Hash() const { return size_t((Low ^ High) * 0x9E3779B97F4A7C15ull >> 20); }
};

} // namespace

TResultScorer::TResultScorer(const QByteArray& packedProject)
    : TResultScorer(TScoringProject{packedProject, std::nullopt})
{
}

TResultScorer::TResultScorer(const TScoringProject& project)
    : fTree(std::make_unique<TExamTreeBase>(false))
{
    fTree->LoadFromStreamZip(project.Packed);
    if (project.Keys)
        project.Keys->MergeInto(*fTree);
    fTree->MakeAnswerable();
    std::vector<TGUID> guids;
    std::vector<int> groupOf;
    fTree->ForEachDocument([&](TExamDocument& doc) {
        fDocuments.push_back(&doc);
        fProjectNames << doc.Name();
        const auto known = std::find(guids.begin(), guids.end(), doc.GUID());
        if (known != guids.end()) {
            fGroups[size_t(known - guids.begin())].Documents.push_back(&doc);
        } else {
            guids.push_back(doc.GUID());
            fGroups.push_back({{&doc}, -1, {}, {}});
        }
    });
    fSlots.assign(std::bit_ceil(2 * guids.size() + 2), {TGUID{}, 0});
    for (size_t group = 0; group < guids.size(); ++group) {
        size_t slot = TGuidKey(guids[group]).Hash() & (fSlots.size() - 1);
        while (fSlots[slot].second != 0)
            slot = (slot + 1) & (fSlots.size() - 1);
        fSlots[slot] = {guids[group], int(group) + 1};
    }
    fMaxScore = fTree->MaxScore();
}

int TResultScorer::GroupOf(const TGUID& guid) const
{
    const TGuidKey key(guid);
    const size_t mask = fSlots.size() - 1;
    for (size_t slot = key.Hash() & mask;; slot = (slot + 1) & mask) {
        if (fSlots[slot].second == 0)
            return -1;
        if (TGuidKey(fSlots[slot].first) == key)
            return fSlots[slot].second - 1;
    }
}

const QString& TResultScorer::AnswerText(TGroup& group, const TAnswerEntryView& entry)
{
    for (const auto& [stored, text] : group.Known) {
        if (stored.size() == entry.Stored.size() &&
            std::memcmp(stored.constData(), entry.Stored.data(), size_t(stored.size())) == 0)
            return text;
    }
    if (group.Known.size() == KnownAnswers)
        group.Known.pop_back();
    group.Known.insert(group.Known.begin(), {entry.Stored.toByteArray(), entry.Answer()});
    return group.Known.front().second;
}

void TResultScorer::ClearAnswers()
{
    for (TExamDocument* doc : fDocuments)
        doc->SetExaminerAnswerStored(QString());
}

TInstalledRecord TResultScorer::Install(const QByteArray& packedAnswers)
{
    TInstalledRecord installed;
    try {
        ReadAnswerEntries(InflateAnswerRecord(packedAnswers, *fInflater), QuestionCount(), fRead);
    } catch (...) {
        ClearAnswers();
        throw;
    }
    installed.Parameters = {fRead.Entries.front().Guid(), fRead.Entries.front().Answer()};
    installed.ResumedEntries = fRead.ResumedEntries;
    if (fRead.ResumedEntries > 0)
        installed.Warnings << ResumedEntriesWarning(fRead.ResumedEntries);

    // As InstallCompactAnswers does it: every question takes the first entry of its GUID.
    for (TGroup& group : fGroups)
        group.FirstEntry = -1;
    for (size_t i = 0; i < fRead.Entries.size(); ++i) {
        const TAnswerEntryView& entry = fRead.Entries[i];
        const int at = GroupOf(entry.Guid());
        if (at < 0 || fGroups[size_t(at)].FirstEntry >= 0)
            continue;
        TGroup& group = fGroups[size_t(at)];
        group.FirstEntry = qsizetype(i);
        group.Answer = &AnswerText(group, entry);
    }
    static const QString blank;
    for (const TGroup& group : fGroups) {
        const QString& answer = group.FirstEntry < 0 ? blank : *group.Answer;
        for (TExamDocument* doc : group.Documents) {
            if (!doc->ExaminerAnswer().isSharedWith(answer))
                doc->SetExaminerAnswerStored(answer);
        }
    }
    // The questions in the order and with the numbers the examinee saw.
    const bool moved = fTree->ArrangeByRank([this](const TExamDocument& doc) {
        const int at = GroupOf(doc.GUID());
        return at < 0 ? qsizetype(-1) : fGroups[size_t(at)].FirstEntry;
    });
    if (moved || !fNumbered)
        fTree->MakeNumbering(fTree->SubjectInternalNumbering());
    fNumbered = true;
    return installed;
}
