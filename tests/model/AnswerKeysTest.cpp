/*
 * Tests how an exam project is split into a published copy with blanked answer keys and a separate
 * key list, and how the keys are merged back. SplitAnswerKeys takes the packed project and returns
 * both parts. TAnswerKeys round-trips through JSON, and MergeInto matches keys to questions by
 * GUID, so tree order does not matter. A list that does not fit the tree throws, and the tree
 * stays as it was.
 */
#include "AnswerKeys.h"
#include "ExamTree.h"
#include "PollarisError.h"
#include "TreeFixtures.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// Maps each document's GUID text to its key; QMap orders entries by GUID, so two maps compare
// equal whatever the order of the trees.
QMap<QString, QString> KeysByGuid(const TExamContainer& exam)
{
    QMap<QString, QString> keys;
    exam.ForEachDocument([&keys](const TExamDocument& doc) {
        keys.insert(doc.GUID().ToString(), doc.Key());
    });
    return keys;
}

TEST(AnswerKeysTest, PublishedProjectHasBlankKeysAndTheKeysPutItBackAfterAShuffle)
{
    const std::unique_ptr<TExamTreeBase> original = MakeRichTree();
    const QByteArray packed = original->SaveToStreamZip();
    const QMap<QString, QString> keys = KeysByGuid(*original);
    ASSERT_GT(keys.size(), 2);

    const TKeylessProject published = SplitAnswerKeys(packed);
    TExamTreeBase station(false);
    station.LoadFromStreamZip(published.Packed);
    const QMap<QString, QString> blanks = KeysByGuid(station);
    ASSERT_EQ(blanks.keys(), keys.keys());
    for (auto it = blanks.cbegin(); it != blanks.cend(); ++it) {
        // Blanked keys keep their length and hold only whitespace, so the published project still
        // shows each key's length but not its content.
        EXPECT_EQ(it->size(), keys[it.key()].size()) << it.key().toStdString();
        EXPECT_TRUE(it->trimmed().isEmpty()) << it.key().toStdString();
    }
    EXPECT_NE(published.Packed, packed);

    // Nothing but the keys was taken: put back, the project packs to the organizer's bytes.
    TExamTreeBase organizer(false);
    organizer.LoadFromStreamZip(published.Packed);
    TAnswerKeys::FromJson(published.Keys.ToJson()).MergeInto(organizer);
    // Packing after the merge gives the organizer's exact bytes, which shows the split removed
    // nothing but the keys.
    EXPECT_EQ(organizer.SaveToStreamZip(), packed);

    // The station's tree is shuffled by the time the keys come: they go by GUID.
    for (const auto& node : station.Nodes())
        if (auto* subject = dynamic_cast<TExamContainer*>(node.get()))
            subject->SetDoMix(true);
    station.MakeMixer();
    published.Keys.MergeInto(station);
    EXPECT_EQ(KeysByGuid(station), keys);
}

// The tree's bytes are compared after each throw to show that no key was set before the mismatch
// was found.
TEST(AnswerKeysTest, KeysThatDoNotFitChangeNothing)
{
    const TKeylessProject published = SplitAnswerKeys(MakeRichTree()->SaveToStreamZip());
    struct TCase
    {
        const char* Name;
        void (*Spoil)(TAnswerKeys&);
    };
    const TCase cases[] = {
        {"a question without its key", [](TAnswerKeys& k) { k.Keys.removeLast(); }},
        {"a key left over",
         [](TAnswerKeys& k) {
             k.Keys.append({TGUID::NewGUID(), "A"});
         }},
        {"a key of another length", [](TAnswerKeys& k) { k.Keys.first().Key += u' '; }},
        {"a key of another question",
         [](TAnswerKeys& k) { k.Keys.first().GUID = TGUID::NewGUID(); }},
    };
    for (const TCase& c : cases) {
        TAnswerKeys keys = published.Keys;
        c.Spoil(keys);
        TExamTreeBase tree(false);
        tree.LoadFromStreamZip(published.Packed);
        EXPECT_THROW(keys.MergeInto(tree), EPollarisError) << c.Name;
        EXPECT_EQ(tree.SaveToStreamZip(), published.Packed) << c.Name;
    }
}

// FromJson accepts only an array of objects, each with a parseable GUID string and a string Key;
// the key is kept as given, surrounding spaces included.
TEST(AnswerKeysTest, OnlyAKeyListIsRead)
{
    const QString guid = TGUID::NewGUID().ToString();
    for (const QByteArray& text : {QByteArray("not json"), QByteArray("{}"), QByteArray("[1]"),
                                   QByteArray(R"([{"GUID":"x","Key":"A"}])"),
                                   QString(R"([{"GUID":"%1"}])").arg(guid).toUtf8(),
                                   QString(R"([{"GUID":"%1","Key":7}])").arg(guid).toUtf8()})
        EXPECT_THROW(TAnswerKeys::FromJson(text), EPollarisError) << text.constData();
    const TAnswerKeys read =
        TAnswerKeys::FromJson(QString(R"([{"GUID":"%1","Key":" B "}])").arg(guid).toUtf8());
    ASSERT_EQ(read.Keys.size(), 1);
    EXPECT_EQ(read.Keys.first().GUID.ToString(), guid);
    EXPECT_EQ(read.Keys.first().Key, " B ");
}

} // namespace
