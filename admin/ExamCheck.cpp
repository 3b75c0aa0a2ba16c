/*
 * Checks a loaded exam project for what the station would show wrong and returns the findings,
 * each an error or a warning. CheckExam builds a TExamChecker whose Run looks at the advert pages,
 * the exam parameters and then each top-level node, going from subjects to their questions and
 * from each question to its answer grid, key, pages and GUID. The walk shares state: fNumber
 * counts questions in tree order, stray and nested ones included, so the numbers it prints match
 * project show --question, and fGuids gathers GUIDs to spot repeats. FindingLine turns one finding
 * into a console line.
 */
#include "ExamCheck.h"

#include "ExamNodes.h"
#include "ExamTree.h"
#include "PageItems.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QSet>

namespace {

// The station's question list: a column 310 pixels wide in Arial 16 px; a subject's name starts
// two indentation steps in and has this much room before it is cut off.
constexpr qreal SubjectNameRoom = 240;
constexpr int ListFontPixels = 16;
// The page selector and the answer grid label with one digit: 10 and up all read "1".
constexpr int MaxLabelledNumber = 9;
// The answer grid's symbols: letters A to K, digits 0 to 9 and ".".
constexpr int MaxVariants = 11;

// One Run per object: fNumber, fFindings and fGuids start empty only when the checker is
// constructed.
class TExamChecker
{
public:
    explicit TExamChecker(const TExamTreeBase& tree) : fTree(tree) {}

    QList<TExamFinding> Run()
    {
        CheckAdverts();
        CheckParameters();
        int subjects = 0;
        // A top-level node that is not a container is a question outside any subject; it still
        // advances fNumber so later numbers stay in step.
        for (const auto& node : fTree.Nodes()) {
            if (const auto* subject = dynamic_cast<const TExamContainer*>(node.get())) {
                ++subjects;
                CheckSubject(*subject);
            } else {
                ++fNumber;
                Add(true, QStringLiteral("Question %1").arg(fNumber),
                    QStringLiteral("is outside every subject: the station shows it but never "
                                   "lets it be answered; move it into a subject"));
            }
        }
        // fNumber also counts questions outside subjects and inside nested groups, so a subject
        // holding only a group avoids this finding.
        if (subjects == 0 || fNumber == 0)
            Add(true, QStringLiteral("Exam"), QStringLiteral("has no subject with questions"));
        return fFindings;
    }

private:
    void Add(bool error, const QString& where, const QString& text)
    {
        fFindings.append({error, where, text});
    }

    void CheckAdverts()
    {
        const TBody& adverts = fTree.ExamAdvert();
        for (int i = 0; i < adverts.PageCount(); ++i) {
            const QString where = QStringLiteral("Advert page %1").arg(i + 1);
            const TPage& page = adverts.Page(i);
            if (page.ItemCount() == 0) {
                Add(true, where, QStringLiteral("is empty: the station cannot show it"));
                continue;
            }
            // Only the first item is checked for its kind, since the page is shown through it; an
            // advert page takes texts and pictures only, while question pages also take
            // recordings, videos and files.
            const TPageItem& item = page.Item(0);
            if (item.ItemType() != itText && item.ItemType() != itImage)
                Add(true, where,
                    QStringLiteral("starts with %1, which an advert page cannot show; only "
                                   "texts and pictures are shown")
                        .arg(ItemKind(item)));
            else
                CheckShownItem(item, where);
            CheckHiddenItems(page, where);
        }
    }

    // The exam parameters the examinee chooses at the finish.
    void CheckParameters()
    {
        int number = 0;
        for (const auto& parameter : fTree.ExamProperties().Values) {
            // Parameters are numbered from 1 in property order; a missing name and missing values
            // give two separate warnings for the same parameter.
            const QString where = QStringLiteral("Exam parameter %1").arg(++number);
            if (parameter->Name().trimmed().isEmpty())
                Add(false, where,
                    QStringLiteral("has no name: the examinee sees a list without a label"));
            if (parameter->Strings().isEmpty())
                Add(false, where + QStringLiteral(" \"%1\"").arg(parameter->Name()),
                    QStringLiteral("has no values: the examinee can choose nothing"));
        }
    }

    void CheckSubject(const TExamContainer& subject)
    {
        const QString name = QStringLiteral("Subject \"%1\"").arg(subject.Name());
        if (subject.Name().trimmed().isEmpty())
            Add(false, name, QStringLiteral("has no name: the question list shows an empty row"));
        // The name is measured in the list's font; past 240 pixels the warning quotes the elided
        // text the list would display.
        const QFontMetricsF metrics(ListFont());
        if (metrics.horizontalAdvance(subject.Name()) > SubjectNameRoom)
            Add(false, name,
                QStringLiteral("has a name longer than the question list shows (it reads \"%1\")")
                    .arg(metrics.elidedText(subject.Name(), Qt::ElideRight, SubjectNameRoom)));
        int number = 0;
        for (const auto& node : subject.Nodes()) {
            // Each question advances both the subject's own count and fNumber; after three
            // questions in the first subject, the second question of the next reads "question 2
            // (project show --question 5)".
            if (const auto* question = dynamic_cast<const TExamDocument*>(node.get())) {
                ++fNumber;
                ++number;
                CheckQuestion(*question,
                              QStringLiteral("%1, question %2 (project show --question %3)")
                                  .arg(name)
                                  .arg(number)
                                  .arg(fNumber));
            } else {
                // Any non-question node is treated as a container; its questions are counted into
                // fNumber so later numbers still match, but they are not checked themselves.
                int nested = 0;
                static_cast<const TExamContainer&>(*node).ForEachDocument(
                    [&nested](const TExamDocument&) { ++nested; });
                fNumber += nested;
                Add(true, name,
                    QStringLiteral("holds the group \"%1\" with %2 questions; questions in a "
                                   "group inside a subject can never be answered")
                        .arg(node->Name())
                        .arg(nested));
            }
        }
        // number counts only direct questions, so a subject holding nothing but a group is also
        // reported as having none.
        if (number == 0)
            Add(false, name, QStringLiteral("has no questions"));
    }

    void CheckQuestion(const TExamDocument& question, const QString& where)
    {
        CheckAnswerGrid(question, where);
        CheckPages(question.Body(), where);
        if (question.Denominator() == 0)
            Add(true, where, QStringLiteral("has the denominator 0: its score cannot be counted"));
        // GUIDs are compared in string form, and a third copy is reported again because the set
        // still holds the first.
        const QString guid = question.GUID().ToString();
        if (fGuids.contains(guid))
            Add(true, where,
                QStringLiteral("has the GUID %1 of another question: the answers of the two "
                               "cannot be told apart")
                    .arg(guid));
        fGuids.insert(guid);
    }

    void CheckAnswerGrid(const TExamDocument& question, const QString& where)
    {
        if (question.QuestionType() == qtNone || question.AnswerType() == atNone ||
            question.DescriptionForm() == dfNone) {
            Add(true, where,
                QStringLiteral("has no question type, answer type or grid layout: the answer "
                               "grid stays empty"));
            return;
        }
        const int variants = question.NumberOfVariants();
        const int blocks = question.NumberOfBloks();
        // Later checks split the key into blocks of variants characters, so they need at least one
        // variant and block and no more variants than symbols exist.
        if (variants == 0 || blocks == 0 || variants > MaxVariants) {
            Add(true, where,
                QStringLiteral("has %1 variants in %2 blocks: the answer grid takes 1 to %3 "
                               "variants and at least one block")
                    .arg(variants)
                    .arg(blocks)
                    .arg(MaxVariants));
            return;
        }
        const bool matching = question.QuestionType() == qtMatching;
        if (matching && blocks > MaxLabelledNumber)
            Add(false, where,
                QStringLiteral("has %1 blocks: the answer grid labels blocks 10 and up with "
                               "their first digit only")
                    .arg(blocks));
        const QString& key = question.Key();
        if (key.trimmed().isEmpty()) {
            Add(true, where, QStringLiteral("has no key: no answer can be correct"));
            return;
        }
        // One key character per variant per block: 4 variants in 3 blocks need a key of 12
        // characters.
        if (key.size() != variants * blocks) {
            Add(true, where,
                QStringLiteral("has a key of %1 characters, but %2 variants in %3 blocks take "
                               "%4: no answer can be correct")
                    .arg(key.size())
                    .arg(variants)
                    .arg(blocks)
                    .arg(variants * blocks));
            return;
        }
        // Each variant owns the symbol at its position, so a key character is a space (unmarked)
        // or exactly that symbol. With letters and 4 variants, "A C " marks A and C, while "C   "
        // fails because C sits where only A can be marked.
        const QString symbols = question.AnswerType() == atDigit ? QStringLiteral("0123456789.")
                                                                 : QStringLiteral("ABCDEFGHIJK");
        for (int block = 0; block < blocks; ++block) {
            const QString part = key.mid(block * variants, variants);
            const QString blockName = blocks > 1
                                          ? QStringLiteral("block %1 of the key").arg(block + 1)
                                          : QStringLiteral("the key");
            QStringList marks;
            for (int variant = 0; variant < variants; ++variant) {
                const QChar mark = part.at(variant);
                if (mark == u' ')
                    continue;
                if (mark != symbols.at(variant)) {
                    const qsizetype own = symbols.indexOf(mark);
                    const QString why =
                        own < 0 ? QStringLiteral("%1 holds \"%2\", which no variant of this "
                                                 "answer type has")
                                      .arg(blockName, QString(mark))
                                : QStringLiteral("%1 holds \"%2\" in the place of variant %3, "
                                                 "where the examinee can only mark \"%4\"")
                                      .arg(blockName, QString(mark))
                                      .arg(variant + 1)
                                      .arg(symbols.at(variant));
                    Add(true, where, why + QStringLiteral(": no answer can be correct"));
                    // The first misplaced symbol ends this question's key check, so later blocks
                    // are not examined and at most one such error is added.
                    return;
                }
                marks << QString(mark);
            }
            // Only more than one mark is refused here; a block of all spaces passes.
            if (!matching && marks.size() > 1)
                Add(true, where,
                    QStringLiteral("%1 marks %2, but a choice question takes one mark per block, "
                                   "so no answer can be correct; keep one mark or make it a "
                                   "matching question")
                        .arg(blockName, marks.join(QStringLiteral(", "))));
        }
    }

    void CheckPages(const TBody& body, const QString& where)
    {
        if (body.PageCount() == 0) {
            Add(true, where, QStringLiteral("has no page: the examinee sees an empty page"));
            return;
        }
        // Pages are still checked one by one after this warning; a question with one page is named
        // without a page number.
        if (body.PageCount() > MaxLabelledNumber)
            Add(false, where,
                QStringLiteral("has %1 pages: the page selector labels pages 10 and up with "
                               "their first digit only")
                    .arg(body.PageCount()));
        for (int i = 0; i < body.PageCount(); ++i) {
            const QString page =
                body.PageCount() > 1 ? QStringLiteral("%1, page %2").arg(where).arg(i + 1) : where;
            const TPage& content = body.Page(i);
            if (content.ItemCount() == 0) {
                Add(true, page, QStringLiteral("is empty: the examinee sees a blank page"));
                continue;
            }
            CheckShownItem(content.Item(0), page);
            CheckHiddenItems(content, page);
        }
    }

    // The item a page is shown through.
    void CheckShownItem(const TPageItem& item, const QString& where)
    {
        switch (item.ItemType()) {
        case itText: {
            const auto& text = static_cast<const TTextItem&>(item);
            if (text.Text().trimmed().isEmpty())
                Add(true, where, QStringLiteral("shows an empty text"));
            else if (text.ItemMode() == imComplex)
                Add(false, where,
                    QStringLiteral("shows its text at fixed bounds, which a small window may "
                                   "cut off"));
            break;
        }
        case itImage: {
            const auto& image = static_cast<const TMediaItem&>(item);
            // canRead only checks that a supported image format is recognised; the picture is not
            // decoded, and an unreadable picture gets no layout finding as well.
            QByteArray bytes = image.Content();
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            if (!reader.canRead())
                Add(true, where, QStringLiteral("shows a picture that is not a readable image"));
            else if (item.ItemMode() == imComplex)
                Add(true, where,
                    QStringLiteral("shows a picture placed as part of a layout, which the "
                                   "station does not draw"));
            break;
        }
        case itAudio:
        case itVideo:
        case itFile:
            // Recordings, videos and files only need some content; their format is not checked.
            if (static_cast<const TMediaItem&>(item).Content().isEmpty())
                Add(true, where,
                    QStringLiteral("shows %1 without content: it cannot be opened")
                        .arg(ItemKind(item)));
            break;
        // Any other item type is reported as showing nothing.
        default:
            Add(true, where, QStringLiteral("starts with an empty item: it shows nothing"));
        }
    }

    // Only a page's first item is shown.
    void CheckHiddenItems(const TPage& page, const QString& where)
    {
        // The warning names the count and the shown item's kind, for example "has 3 items, but
        // only its first (a picture) is shown".
        if (page.ItemCount() > 1)
            Add(false, where,
                QStringLiteral("has %1 items, but only its first (%2) is shown")
                    .arg(page.ItemCount())
                    .arg(ItemKind(page.Item(0))));
    }

    static QString ItemKind(const TPageItem& item)
    {
        switch (item.ItemType()) {
        case itText:
            return QStringLiteral("a text");
        case itImage:
            return QStringLiteral("a picture");
        case itAudio:
            return QStringLiteral("a recording");
        case itVideo:
            return QStringLiteral("a video");
        case itFile:
            return QStringLiteral("a file");
        default:
            return QStringLiteral("an empty item");
        }
    }

    static QFont ListFont()
    {
        // Metrics built from this font need a QGuiApplication; where Arial is not installed Qt
        // substitutes another family, so widths may differ from the station's.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(ListFontPixels);
        return font;
    }

    const TExamTreeBase& fTree;
    QList<TExamFinding> fFindings;
    QSet<QString> fGuids;
    // Questions so far in tree order, as `project show --question` counts them.
    int fNumber = 0;
};

} // namespace

QList<TExamFinding> CheckExam(const TExamTreeBase& tree)
{
    // A fresh checker for each call, so question numbering and GUID tracking start over for every
    // tree.
    return TExamChecker(tree).Run();
}

QString FindingLine(const TExamFinding& finding)
{
    // For example "error: Exam: has no subject with questions".
    return QStringLiteral("%1: %2: %3")
        .arg(finding.Error ? QStringLiteral("error") : QStringLiteral("warning"), finding.Where,
             finding.Text);
}
