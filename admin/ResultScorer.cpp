/*
 * Scores answer records against one loaded exam. The constructor loads the tree once, lists the
 * documents in project order, groups them by GUID and builds an open-addressing table from GUID to
 * group. Install reads a record, gives each group the first entry with its GUID, and reuses a
 * cached result when a group meets answer bytes it has seen before. CountTotals then fills the
 * per-question outcomes and the score. The tree receives answers and order only through SyncTree,
 * when Tree() is asked for or when the totals cannot be added up without it.
 */
#include "ResultScorer.h"

#include <bit>
#include <cstring>

namespace {

// Answers kept per question for sharing: enough for the marks of a choice question.
constexpr size_t KnownAnswers = 8;

// The GUID as two words, compared and hashed without a call.
struct TGuidKey
{
    // The GUID's 16 bytes are copied raw into two words, so equality is bytewise.
    quint64 Low, High;
    explicit TGuidKey(const TGUID& guid)
    {
        static_assert(sizeof(TGUID) == 16);
        std::memcpy(&Low, &guid, 8);
        std::memcpy(&High, reinterpret_cast<const char*>(&guid) + 8, 8);
    }
    bool operator==(const TGuidKey&) const = default;
    // Mixes both words and shifts right by 20; the callers mask the result down to the table size.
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
    AddContainer(*fTree);
    std::vector<TGUID> guids;
    // Groups are made in the order their GUID first appears, and a repeated GUID joins the earlier
    // group; the linear find runs once per exam.
    for (size_t q = 0; q < fDocuments.size(); ++q) {
        const TExamDocument& doc = *fDocuments[q];
        fProjectNames << doc.Name();
        const auto known = std::find(guids.begin(), guids.end(), doc.GUID());
        if (known != guids.end()) {
            fGroups[size_t(known - guids.begin())].Documents.push_back(q);
        } else {
            guids.push_back(doc.GUID());
            fGroups.push_back({{q}, -1, 0, {}});
        }
    }
    // The table size is a power of two of at least twice the group count plus 2, so a free slot
    // always exists and probing ends; 5 groups give bit_ceil(12) = 16 slots.
    fSlots.assign(std::bit_ceil(2 * guids.size() + 2), {TGUID{}, 0});
    for (size_t group = 0; group < guids.size(); ++group) {
        size_t slot = TGuidKey(guids[group]).Hash() & (fSlots.size() - 1);
        while (fSlots[slot].second != 0)
            slot = (slot + 1) & (fSlots.size() - 1);
        fSlots[slot] = {guids[group], int(group) + 1};
    }
    fMaxScore = fTree->MaxScore();
    fOutcomes.resize(fDocuments.size());
    // Blank leaves every question unanswered before the first Install.
    Blank();
}

// Child containers are added and get their indices before their parent does, and are then pointed
// at the parent's index; documents are numbered in node order, which is the project's order.
int TResultScorer::AddContainer(TExamContainer& container)
{
    std::vector<int> children;
    std::vector<size_t> documents;
    for (const auto& node : container.Nodes()) {
        if (TExamDocument* doc = node->AsDocument()) {
            documents.push_back(fDocuments.size());
            fProjectIndex.insert(doc, qsizetype(fDocuments.size()));
            fDocuments.push_back(doc);
        } else if (TExamContainer* child = node->AsContainer()) {
            children.push_back(AddContainer(*child));
        }
    }
    if (!documents.empty() && !children.empty())
        fPlainLayout = false;
    const int index = int(fContainers.size());
    fContainers.push_back({-1});
    for (const int child : children)
        fContainers[size_t(child)].Parent = index;
    // fContainerOf grows as documents are added, and each document's entry is written by the
    // container that holds it directly.
    fContainerOf.resize(fDocuments.size());
    for (const size_t doc : documents)
        fContainerOf[doc] = index;
    return index;
}

int TResultScorer::GroupOf(const TGUID& guid) const
{
    const TGuidKey key(guid);
    const size_t mask = fSlots.size() - 1;
    // Probes from the hashed slot until it finds the key or a free slot; a free slot means the
    // GUID belongs to no question.
    for (size_t slot = key.Hash() & mask;; slot = (slot + 1) & mask) {
        if (fSlots[slot].second == 0)
            return -1;
        if (TGuidKey(fSlots[slot].first) == key)
            return fSlots[slot].second - 1;
    }
}

// Returns the index into Known of the matching stored bytes, or 0 for a new answer, which is
// always inserted at the front; when eight answers are kept, the last and oldest is dropped first.
size_t TResultScorer::KnownAnswer(TGroup& group, const TAnswerEntryView& entry)
{
    for (size_t k = 0; k < group.Known.size(); ++k) {
        const QByteArray& stored = group.Known[k].Stored;
        if (stored.size() == entry.Stored.size() &&
            std::memcmp(stored.constData(), entry.Stored.data(), size_t(stored.size())) == 0)
            return k;
    }
    if (group.Known.size() == KnownAnswers)
        group.Known.pop_back();
    TKnown known{entry.Stored.toByteArray(), entry.Answer(), {}, true, {}};
    // Results follow the order of group.Documents, one per document, because each document judges
    // the text on its own.
    for (const size_t q : group.Documents)
        known.Results.push_back(fDocuments[q]->QResultOf(known.Text));
    known.Blank = QStringView(known.Text).trimmed().isEmpty();
    // Marks holds the index of every character that is not a space; for " B   " that is {1}.
    for (qsizetype at = 0; at < known.Text.size(); ++at) {
        if (known.Text.at(at) != u' ')
            known.Marks.push_back(at);
    }
    group.Known.insert(group.Known.begin(), std::move(known));
    return 0;
}

void TResultScorer::Blank()
{
    for (TGroup& group : fGroups)
        group.FirstEntry = -1;
    fAnsweredGroups.clear();
    fTreeSynced = false;
    CountTotals();
}

void TResultScorer::CountTotals()
{
    static const QString blank;
    static const std::vector<qsizetype> noMarks;
    fCorrect = 0;
    bool everyQuestion = true;
    for (const TGroup& group : fGroups) {
        if (group.FirstEntry < 0) {
            everyQuestion = false;
            for (const size_t q : group.Documents)
                fOutcomes[q] = {u' ', fDocuments[q]->ScoreOf(u' '), &blank, true, &noMarks};
            continue;
        }
        const TKnown& known = group.Known[group.Answer];
        for (size_t k = 0; k < group.Documents.size(); ++k) {
            const size_t q = group.Documents[k];
            const QChar result = known.Results[k];
            fOutcomes[q] = {result, fDocuments[q]->ScoreOf(result), &known.Text, known.Blank,
                            &known.Marks};
            fCorrect += result == u'+';
        }
    }
    if (!fPlainLayout || !everyQuestion) {
        // Questions without an entry keep their places among the others: the tree says.
        SyncTree();
        fScore = fTree->Score();
        return;
    }
    // As TExamContainer::Score adds up the arranged tree: the questions of a container in the
    // order of their first entries, the containers in their own order, each clamped at 0.
    fSums.assign(fContainers.size(), 0.0);
    // Here every group has an entry, so fAnsweredGroups lists all of them in the examinee's order.
    for (const size_t at : fAnsweredGroups) {
        for (const size_t q : fGroups[at].Documents)
            fSums[size_t(fContainerOf[q])] += fOutcomes[q].Score;
    }
    // Containers come after those they hold, so a child's clamped total reaches its parent before
    // the parent is read; a child summing -2 inside a parent summing 3 gives 0 + 3 = 3.
    for (size_t c = 0; c < fContainers.size(); ++c) {
        const double total = fSums[c] < 0 ? 0.0 : fSums[c];
        if (fContainers[c].Parent >= 0)
            fSums[size_t(fContainers[c].Parent)] += total;
        else
            fScore = total;
    }
}

void TResultScorer::SyncTree() const
{
    // As InstallCompactAnswers does it: every question takes the first entry of its GUID.
    static const QString blank;
    for (const TGroup& group : fGroups) {
        const QString& answer = group.FirstEntry < 0 ? blank : group.Known[group.Answer].Text;
        for (const size_t q : group.Documents) {
            // The answer is written only when the document does not already share that string,
            // which avoids a write per question on repeated syncs.
            if (!fDocuments[q]->ExaminerAnswer().isSharedWith(answer))
                fDocuments[q]->SetExaminerAnswerStored(answer);
        }
    }
    // The questions in the order and with the numbers the examinee saw. Questions without an
    // entry keep their places in the project, not those the examinee before left them in.
    bool moved = false;
    // This first ranking restores project order; the second ranking then orders by first entry,
    // with unanswered questions ranked -1.
    if (fAnsweredGroups.size() < fGroups.size())
        moved = fTree->ArrangeByRank(
            [this](const TExamDocument& doc) { return fProjectIndex.value(&doc, -1); });
    moved = fTree->ArrangeByRank([this](const TExamDocument& doc) {
        const int at = GroupOf(doc.GUID());
        return at < 0 ? qsizetype(-1) : fGroups[size_t(at)].FirstEntry;
    }) || moved;
    // Numbering is redone only on the first sync or when an arrangement moved a question.
    if (moved || !fNumbered)
        fTree->MakeNumbering(fTree->SubjectInternalNumbering());
    fNumbered = true;
    fTreeSynced = true;
}

TExamTreeBase& TResultScorer::Tree()
{
    if (!fTreeSynced)
        SyncTree();
    return *fTree;
}

const TExamTreeBase& TResultScorer::Tree() const
{
    if (!fTreeSynced)
        SyncTree();
    return *fTree;
}

TInstalledRecord TResultScorer::Install(const QByteArray& packedAnswers)
{
    TInstalledRecord installed;
    // If reading fails, the previous record's answers are cleared before the error propagates, so
    // nothing of the earlier examinee remains.
    try {
        ReadAnswerEntries(InflateAnswerRecord(packedAnswers, *fInflater), QuestionCount(), fRead);
    } catch (...) {
        Blank();
        throw;
    }
    installed.Parameters = {fRead.Entries.front().Guid(), fRead.Entries.front().Answer()};
    installed.ResumedEntries = fRead.ResumedEntries;
    if (fRead.ResumedEntries > 0)
        installed.Warnings << ResumedEntriesWarning(fRead.ResumedEntries);

    // Every question takes the first entry of its GUID.
    for (TGroup& group : fGroups)
        group.FirstEntry = -1;
    fAnsweredGroups.clear();
    for (size_t i = 0; i < fRead.Entries.size(); ++i) {
        const TAnswerEntryView& entry = fRead.Entries[i];
        const int at = GroupOf(entry.Guid());
        // An entry whose GUID matches no question is skipped, and so is any later entry for a
        // group that already has one.
        if (at < 0 || fGroups[size_t(at)].FirstEntry >= 0)
            continue;
        TGroup& group = fGroups[size_t(at)];
        group.FirstEntry = qsizetype(i);
        group.Answer = KnownAnswer(group, entry);
        fAnsweredGroups.push_back(size_t(at));
    }
    // The tree is marked stale, and CountTotals syncs it only when the fast sum cannot be used.
    fTreeSynced = false;
    CountTotals();
    return installed;
}
