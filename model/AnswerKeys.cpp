/*
 * Separates an exam's answer keys from its project and puts them back. Taking the keys walks the
 * questions in order, keeps each GUID with its key, and leaves a blank of the key's length.
 * Merging matches keys to questions by GUID, hands out keys that share a GUID in list order, and
 * sets them only once every question and key fits. The key list travels as a compact JSON array of
 * GUID/Key objects. A packed project is split by unpacking it, taking its keys and packing it
 * again.
 */
#include "AnswerKeys.h"
#include "ExamTree.h"
#include "PollarisError.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>
#include <vector>

namespace {

// Keys of a large exam take a few hundred kilobytes; more is no key list.
constexpr qsizetype KeyListLimit = 16 * 1024 * 1024;

EPollarisError KeysDoNotFit(const QString& why)
{
    return EPollarisError(QStringLiteral("The answer keys do not fit the exam: %1").arg(why));
}

// The same record with another key: the key is a stored field, set as stored.
void SetKey(TExamDocument& doc, const QString& key)
{
    TDocumentRecord record = doc.Record();
    record.TrueAnswer = key;
    doc.AssignRecord(record);
}

} // namespace

TAnswerKeys TAnswerKeys::TakeFrom(TExamContainer& exam)
{
    TAnswerKeys keys;
    exam.ForEachDocument([&keys](TExamDocument& doc) {
        keys.Keys.append({doc.GUID(), doc.Key()});
        SetKey(doc, QString(doc.Key().size(), u' '));
    });
    return keys;
}

void TAnswerKeys::MergeInto(TExamContainer& exam) const
{
    // Keys that share a GUID queue in list order, and takeFirst below hands them out one per
    // question in visiting order.
    QHash<TGUID, QList<QString>> byGuid;
    for (const TAnswerKey& key : Keys)
        byGuid[key.GUID].append(key.Key);
    // Every question is matched before any key is set, so a misfit changes nothing.
    std::vector<std::pair<TExamDocument*, QString>> matched;
    QString misfit;
    exam.ForEachDocument([&](TExamDocument& doc) {
        // After the first misfit the rest of the questions are skipped, so only the first reason
        // is reported.
        if (!misfit.isEmpty())
            return;
        auto it = byGuid.find(doc.GUID());
        if (it == byGuid.end() || it->isEmpty()) {
            misfit = QStringLiteral("question %1 has no key").arg(doc.GUID().ToString());
            return;
        }
        QString key = it->takeFirst();
        if (key.size() != doc.Key().size()) {
            misfit = QStringLiteral("the key of question %1 has %2 marks, its grid %3")
                         .arg(doc.GUID().ToString())
                         .arg(key.size())
                         .arg(doc.Key().size());
            return;
        }
        matched.emplace_back(&doc, std::move(key));
    });
    // Every question found its key, but keys are left over: with 5 keys and 4 questions this
    // reports "5 keys for 4 questions".
    if (misfit.isEmpty() && qsizetype(matched.size()) != Keys.size())
        misfit = QStringLiteral("%1 keys for %2 questions").arg(Keys.size()).arg(matched.size());
    if (!misfit.isEmpty())
        throw KeysDoNotFit(misfit);
    for (auto& [doc, key] : matched)
        SetKey(*doc, key);
}

QByteArray TAnswerKeys::ToJson() const
{
    QJsonArray list;
    for (const TAnswerKey& key : Keys)
        list.append(QJsonObject{{QStringLiteral("GUID"), key.GUID.ToString()},
                                {QStringLiteral("Key"), key.Key}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

TAnswerKeys TAnswerKeys::FromJson(const QByteArray& json)
{
    // The byte size is checked before parsing, so an oversized list is refused without being
    // parsed.
    if (json.size() > KeyListLimit)
        throw KeysDoNotFit(QStringLiteral("the key list is larger than 16 MB"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        throw KeysDoNotFit(QStringLiteral("the key list is no JSON array"));
    TAnswerKeys keys;
    for (const QJsonValue& value : document.array()) {
        // A non-object element reads as an empty object, and its missing Key then fails the check
        // below.
        const QJsonObject entry = value.toObject();
        TAnswerKey key;
        if (!entry.value(QStringLiteral("Key")).isString() ||
            !TGUID::FromString(entry.value(QStringLiteral("GUID")).toString(), key.GUID))
            throw KeysDoNotFit(QStringLiteral("an entry of the key list is malformed"));
        key.Key = entry.value(QStringLiteral("Key")).toString();
        keys.Keys.append(key);
    }
    return keys;
}

TKeylessProject SplitAnswerKeys(const QByteArray& packedProject)
{
    TExamTreeBase tree(false);
    tree.LoadFromStreamZip(packedProject);
    TKeylessProject project;
    project.Keys = TAnswerKeys::TakeFrom(tree);
    // The repacked project carries only blank keys; the real keys go out separately in
    // project.Keys.
    project.Packed = tree.SaveToStreamZip();
    return project;
}
