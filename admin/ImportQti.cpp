/*
 * Reads IMS QTI questions from a package. The entry can be a manifest, a test or a single item
 * file. TQtiReader owns the package and one result, and ReadEntry routes on the entry's root
 * element. Manifest collects the listed tests and items and reads the tests if there are any,
 * otherwise the items. Test and Section walk nested sections, building a " / " category from their
 * titles, and read each referenced item. Item gathers response declarations, a positive MAXSCORE
 * and the body's interactions, then either refuses the item or has Fill turn the correct response
 * into a choice or matching key.
 */
#include "ImportQti.h"

#include "ImportPackage.h"
#include "ImportText.h"
#include "ImportXml.h"

#include <QFileInfo>
#include <QHash>

namespace {

// A responseDeclaration: its cardinality and the whitespace-collapsed correctResponse values.
// These are choice identifiers, or "row column" pairs for matches.
struct TResponse
{
    QString Cardinality;
    QStringList Values;
};

struct TChoice
{
    QString Identifier;
    QString Text;
    QStringList Images;
};

// One supported interaction of an item body, with its choices and its prompt as raw markup.
struct TInteraction
{
    QString Kind; // choiceInteraction, matchInteraction, associateInteraction
    QString Response;
    QString Prompt; // markup
    QList<TChoice> Choices;
    QList<TChoice> Columns; // a match's second set
};

// Maps an unsupported interaction element to the reason shown; unknown elements get a generic
// reason that quotes the name.
QString RefusalOfInteraction(const QString& name)
{
    if (name == u"extendedTextInteraction")
        return QStringLiteral("an essay has no key to mark");
    if (name == u"textEntryInteraction")
        return QStringLiteral("a short answer cannot be held");
    if (name == u"inlineChoiceInteraction")
        return QStringLiteral("several answer lists in one question (cloze) cannot be held");
    if (name == u"sliderInteraction")
        return QStringLiteral("a numeric answer cannot be held");
    return QStringLiteral("the interaction '%1' cannot be held").arg(name);
}

// The folder part of a package path, with its '/': "items/" for "items/q1.xml".
QString FolderOf(const QString& path)
{
    // A path without a slash lies at the package top, so its folder is empty.
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

class TQtiReader
{
public:
    TQtiReader(std::unique_ptr<TImportPackage> package) : fPackage(std::move(package)) {}

    TImportResult ReadEntry(const QString& path)
    {
        // Bytes raises when the file is missing, so an entry that is absent from the package stops
        // the read.
        const QByteArray bytes = Bytes(path);
        const QString root = RootName(path, bytes);
        if (root == u"manifest")
            Manifest(path, bytes);
        else if (root == u"assessmentTest")
            Test(path, bytes);
        else if (root == u"assessmentItem")
            Item(path, bytes, {});
        else
            throw EImportFormatError(
                QStringLiteral("%1: <%2> is neither a QTI item, a test nor a package manifest")
                    .arg(fPackage->Display(path), root));
        return fResult;
    }

private:
    QByteArray Bytes(const QString& path) const
    {
        const QByteArray bytes = fPackage->Read(path);
        if (bytes.isEmpty())
            throw EImportFormatError(
                QStringLiteral("%1: the package has no such file").arg(fPackage->Display(path)));
        return bytes;
    }

    // Parses only as far as the first element to learn the root's name.
    QString RootName(const QString& path, const QByteArray& bytes) const
    {
        TImportXml xml(fPackage->Display(path), bytes);
        if (!xml.NextChild())
            xml.Fail(QStringLiteral("the file holds no element"));
        return xml.Name();
    }

    void Manifest(const QString& path, const QByteArray& bytes);
    void Test(const QString& path, const QByteArray& bytes);
    void Section(TImportXml& xml, const QString& folder, const QString& category);
    void Item(const QString& path, const QByteArray& bytes, const QString& category);
    TChoice Choice(TImportXml& xml);
    TInteraction Interaction(TImportXml& xml, const QString& kind);
    QString Fill(TImportedQuestion& question, const TInteraction& interaction,
                 const TResponse& response);

    std::unique_ptr<TImportPackage> fPackage;
    TImportResult fResult;
};

void TQtiReader::Manifest(const QString& path, const QByteArray& bytes)
{
    TImportXml xml(fPackage->Display(path), bytes);
    // Steps into the manifest's root element so that walk iterates over its children.
    xml.NextChild();
    QStringList tests, items;
    const QString folder = FolderOf(path);
    // Recurses into every element that is not a resource, so resources nested at any depth are
    // found. A resource's subtree is skipped once its attributes are read.
    const std::function<void()> walk = [&] {
        while (xml.NextChild()) {
            if (xml.Name() == u"resource") {
                const QString type = xml.Attribute(QStringLiteral("type"));
                const QString href =
                    TImportPackage::Resolve(folder, xml.Attribute(QStringLiteral("href")));
                // hrefs are resolved against the manifest's folder; one that would leave the
                // package comes back empty and is dropped.
                if (type.startsWith(QStringLiteral("imsqti_test")) && !href.isEmpty())
                    tests << href;
                else if (type.startsWith(QStringLiteral("imsqti_item")) && !href.isEmpty())
                    items << href;
                xml.Skip();
            } else {
                walk();
            }
        }
    };
    walk();
    // A test says which items it uses and in what sections; without one, every item counts.
    if (!tests.isEmpty()) {
        for (const QString& test : tests)
            Test(test, Bytes(test));
    } else if (!items.isEmpty()) {
        for (const QString& item : items)
            Item(item, Bytes(item), {});
    } else {
        throw EImportFormatError(QStringLiteral("%1: the manifest lists no QTI test or item")
                                     .arg(fPackage->Display(path)));
    }
}

void TQtiReader::Test(const QString& path, const QByteArray& bytes)
{
    TImportXml xml(fPackage->Display(path), bytes);
    xml.NextChild();
    // With several tests, the first non-empty title becomes the result's title.
    if (fResult.Title.isEmpty())
        fResult.Title = xml.Attribute(QStringLiteral("title"));
    Section(xml, FolderOf(path), {});
}

void TQtiReader::Section(TImportXml& xml, const QString& folder, const QString& category)
{
    while (xml.NextChild()) {
        const QString name = xml.Name();
        if (name == u"assessmentSection") {
            const QString title = xml.Attribute(QStringLiteral("title")).trimmed();
            // Nested titles build the category: "Algebra" holding "Linear" gives "Algebra /
            // Linear", and an untitled inner section keeps "Algebra".
            Section(xml, folder,
                    category.isEmpty() ? title
                    : title.isEmpty()  ? category
                                       : category + QStringLiteral(" / ") + title);
        } else if (name == u"testPart") {
            // A testPart adds no category level; its sections inherit the current one.
            Section(xml, folder, category);
        } else if (name == u"assessmentItemRef") {
            const QString reference = xml.Attribute(QStringLiteral("href"));
            const QString item = TImportPackage::Resolve(folder, reference);
            // Unlike in the manifest, an item reference that would leave the package stops the
            // read.
            if (item.isEmpty())
                xml.Fail(QStringLiteral("the item '%1' is outside the package").arg(reference));
            // The reference is skipped before Item runs, so this cursor is past it when Item
            // parses the separate item file.
            xml.Skip();
            Item(item, Bytes(item), category);
        } else {
            xml.Skip();
        }
    }
}

// The identifier is required because correct responses name choices by it. The markup is converted
// to text plus picture sources.
TChoice TQtiReader::Choice(TImportXml& xml)
{
    TChoice choice;
    choice.Identifier = xml.Attribute(QStringLiteral("identifier"));
    if (choice.Identifier.isEmpty())
        xml.Fail(QStringLiteral("a choice without identifier"));
    const TImportText text = HtmlToImportText(xml.Markup());
    choice.Text = text.Text;
    choice.Images = text.ImageSources;
    return choice;
}

TInteraction TQtiReader::Interaction(TImportXml& xml, const QString& kind)
{
    TInteraction interaction;
    interaction.Kind = kind;
    interaction.Response = xml.Attribute(QStringLiteral("responseIdentifier"));
    // Counts simpleMatchSet elements. The first set fills Choices, used as rows, and every later
    // set goes to Columns.
    int sets = 0;
    while (xml.NextChild()) {
        const QString name = xml.Name();
        if (name == u"prompt") {
            interaction.Prompt = xml.Markup();
        } else if (name == u"simpleChoice" || name == u"simpleAssociableChoice") {
            interaction.Choices << Choice(xml);
        } else if (name == u"simpleMatchSet") {
            ++sets;
            QList<TChoice>& set = sets == 1 ? interaction.Choices : interaction.Columns;
            while (xml.NextChild()) {
                if (xml.Name() == u"simpleAssociableChoice")
                    set << Choice(xml);
                else
                    xml.Skip();
            }
            if (sets > 2)
                xml.Fail(QStringLiteral("a matchInteraction has two simpleMatchSet"));
        } else {
            xml.Skip();
        }
    }
    return interaction;
}

void TQtiReader::Item(const QString& path, const QByteArray& bytes, const QString& category)
{
    TImportXml xml(fPackage->Display(path), bytes);
    if (!xml.NextChild() || xml.Name() != u"assessmentItem")
        xml.Fail(QStringLiteral("a QTI item begins with <assessmentItem>"));
    TImportedQuestion question;
    question.Where = xml.Where();
    question.Category = category;
    // The title names the question, with the identifier as the fallback when the title is empty.
    question.Name = xml.Attribute(QStringLiteral("title")).trimmed();
    if (question.Name.isEmpty())
        question.Name = xml.Attribute(QStringLiteral("identifier"));

    QHash<QString, TResponse> responses;
    QList<TInteraction> interactions;
    QStringList unsupported;
    QString body;
    while (xml.NextChild()) {
        const QString name = xml.Name();
        if (name == u"responseDeclaration") {
            const QString id = xml.Attribute(QStringLiteral("identifier"));
            // operator[] reuses an existing entry, so a repeated identifier adds its values to the
            // same response.
            TResponse& response = responses[id];
            response.Cardinality = xml.Attribute(QStringLiteral("cardinality"));
            while (xml.NextChild()) {
                if (xml.Name() != u"correctResponse") {
                    xml.Skip();
                    continue;
                }
                while (xml.NextChild())
                    if (xml.Name() == u"value")
                        response.Values << xml.Text().simplified();
                    else
                        xml.Skip();
            }
        } else if (name == u"outcomeDeclaration" &&
                   xml.Attribute(QStringLiteral("identifier")) == u"MAXSCORE") {
            while (xml.NextChild()) {
                if (xml.Name() != u"defaultValue") {
                    xml.Skip();
                    continue;
                }
                // Every child of defaultValue is parsed as a number. A value of 0 or below leaves
                // the question's points unchanged.
                while (xml.NextChild()) {
                    const QString text = xml.Text();
                    bool ok = false;
                    const double points = text.trimmed().toDouble(&ok);
                    if (!ok)
                        xml.Fail(QStringLiteral("MAXSCORE \"%1\" is not a number").arg(text));
                    if (points > 0)
                        question.Points = points;
                }
            }
        } else if (name == u"itemBody") {
            // The callback handles three kinds of element itself and returns true. Supported
            // interactions are read into interactions, other *Interaction elements are noted as
            // unsupported and skipped, and feedback and rubricBlock elements are skipped. For any
            // other element it returns false and leaves it to Markup.
            body = xml.Markup([&](const QString& element) {
                if (element == u"choiceInteraction" || element == u"matchInteraction" ||
                    element == u"associateInteraction") {
                    interactions << Interaction(xml, element);
                    return true;
                }
                if (element.endsWith(QStringLiteral("Interaction"))) {
                    unsupported << element;
                    xml.Skip();
                    return true;
                }
                if (element.startsWith(QStringLiteral("feedback")) || element == u"rubricBlock") {
                    xml.Skip();
                    return true;
                }
                return false;
            });
        } else {
            xml.Skip();
        }
    }
    QString refusal;
    // The first unsupported interaction gives the reason, even when supported ones are present
    // too.
    if (!unsupported.isEmpty())
        refusal = RefusalOfInteraction(unsupported.first());
    else if (interactions.size() != 1)
        refusal =
            QStringLiteral("%1 interactions; a question holds one answer").arg(interactions.size());
    if (refusal.isEmpty()) {
        const TInteraction& interaction = interactions.first();
        const TImportText text = HtmlToImportText(body);
        const TImportText prompt = HtmlToImportText(interaction.Prompt);
        // The body text and the prompt are joined by a newline and tidied together.
        question.Text = TidyImportText(text.Text + u'\n' + prompt.Text);
        const QString folder = FolderOf(path);
        refusal = AddImportedImages(
            question, text.ImageSources + prompt.ImageSources, [&](const QString& reference) {
                const QString file = TImportPackage::Resolve(folder, reference);
                return file.isEmpty() ? QByteArray() : fPackage->Read(file);
            });
        if (refusal.isEmpty()) {
            const auto it = responses.constFind(interaction.Response);
            // The interaction's responseIdentifier must name a declaration with at least one
            // correct value.
            if (it == responses.cend() || it->Values.isEmpty())
                refusal = QStringLiteral("no correct response is declared");
            else
                refusal = Fill(question, interaction, *it);
        }
    }
    if (!refusal.isEmpty()) {
        fResult.Refuse(question.Where, question.Name, refusal);
        return;
    }
    fResult.Questions << question;
}

QString TQtiReader::Fill(TImportedQuestion& question, const TInteraction& interaction,
                         const TResponse& response)
{
    const auto indexOf = [](const QList<TChoice>& choices, const QString& id) {
        for (int i = 0; i < choices.size(); ++i)
            if (choices.at(i).Identifier == id)
                return i;
        return -1;
    };
    // Any picture in either set refuses the question before the key is built.
    for (const QList<TChoice>* set : {&interaction.Choices, &interaction.Columns})
        for (const TChoice& choice : *set)
            if (!choice.Images.isEmpty())
                return QStringLiteral("a variant shows a picture, which an answer cannot hold");
    // unknown raises, so a failed lookup never reaches the index use that follows it.
    const auto unknown = [&](const QString& value) {
        throw EImportFormatError(
            QStringLiteral("%1: responseDeclaration '%2': the correct response '%3' names no "
                           "choice of the %4")
                .arg(question.Where, interaction.Response, value, interaction.Kind));
    };

    if (interaction.Kind == u"choiceInteraction") {
        QList<TWeightedAnswer> answers;
        for (const TChoice& choice : interaction.Choices)
            answers << TWeightedAnswer{choice.Text, 0};
        for (const QString& value : response.Values) {
            const int at = indexOf(interaction.Choices, value);
            if (at < 0)
                unknown(value);
            // Each listed value gets full credit (100) and every other choice 0. The cardinality
            // "single" selects single-answer marking; any other value selects multiple.
            answers[at].Fraction = 100;
        }
        return FillChoice(question, answers, response.Cardinality == u"single", fResult);
    }

    question.Kind = TImportedQuestion::ikMatching;
    QList<TChoice> rows = interaction.Choices;
    QList<TChoice> columns = interaction.Columns;
    QList<QPair<QString, QString>> pairs;
    for (const QString& value : response.Values) {
        // A pair is two identifiers separated by spaces, such as "A1 B2"; a single identifier or
        // three of them raise.
        const QStringList ids = value.split(u' ', Qt::SkipEmptyParts);
        if (ids.size() != 2)
            throw EImportFormatError(
                QStringLiteral("%1: responseDeclaration '%2': the correct response '%3' is not a "
                               "pair")
                    .arg(question.Where, interaction.Response, value));
        pairs << qMakePair(ids.at(0), ids.at(1));
    }
    if (interaction.Kind == u"associateInteraction") {
        // One set of choices: the first of each pair is a row, everything else a column; a
        // choice that is a row in one pair and a column in another has no place in a grid.
        QSet<QString> rowIds, columnIds;
        for (const auto& pair : pairs) {
            rowIds << pair.first;
            columnIds << pair.second;
        }
        // The sets overlap when any identifier appears both as a first and as a second element.
        if (rowIds.intersects(columnIds))
            return QStringLiteral("its pairs do not split into rows and columns");
        // Rows are rebuilt from the choices in their original order, and every choice that is not
        // a row is appended to the columns.
        rows.clear();
        for (const TChoice& choice : interaction.Choices)
            (rowIds.contains(choice.Identifier) ? rows : columns) << choice;
    }
    // Key holds one list per row. Each pair adds its column index to its row's list, so a row can
    // have several columns and a row without a pair stays empty. Rows A, B and columns X, Y with
    // pairs "A Y" and "A X" give Key [[1, 0], []].
    question.Key.resize(rows.size());
    for (const TChoice& row : rows)
        question.Rows << row.Text;
    for (const TChoice& column : columns)
        question.Variants << column.Text;
    for (const auto& [rowId, columnId] : pairs) {
        const int row = indexOf(rows, rowId);
        const int column = indexOf(columns, columnId);
        if (row < 0 || column < 0)
            unknown(rowId + u' ' + columnId);
        question.Key[row] << column;
    }
    // CheckMatchingShape's result becomes the refusal; an empty result keeps the question.
    return CheckMatchingShape(question);
}

} // namespace

// A folder, or a file with a .zip suffix in any letter case, is read from "imsmanifest.xml" at its
// top. A zip with another suffix goes down the single-file path.
TImportResult ReadQtiBank(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return TQtiReader(TImportPackage::Open(path)).ReadEntry(QStringLiteral("imsmanifest.xml"));
    if (info.suffix().compare(u"zip", Qt::CaseInsensitive) == 0)
        return TQtiReader(TImportPackage::Open(path)).ReadEntry(QStringLiteral("imsmanifest.xml"));
    // A file of an unpacked package: its folder is the package, so its pictures are found.
    return TQtiReader(TImportPackage::Open(info.path())).ReadEntry(info.fileName());
}
