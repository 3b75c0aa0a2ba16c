/*
 * Writes a scored exam tree as indented XML with QXmlStreamWriter into an in-memory buffer, then
 * hands the bytes to WriteOutputFile. The element order mirrors the JSON record: header members,
 * exam-wide counts, then one Predmet per container child, each holding one Document per document
 * child. The writer escapes element text itself, so names and answers are passed in unchanged.
 */
#include "ResultXml.h"

#include "DateTimeText.h"
#include "ExamTree.h"
#include "OutputFiles.h"

#include <QBuffer>
#include <QXmlStreamWriter>

namespace {

// Two decimals, e.g. 7.5 -> "7.50", unlike the JSON form's JsonReal.
QString ScoreText(double score)
{
    return QString::asprintf("%.2f", score);
}

// Shared by the exam and each subject, so both carry the same five elements in this order.
void WriteCounts(QXmlStreamWriter& xml, const TExamContainer& container)
{
    xml.writeTextElement(QStringLiteral("DocumentCount"),
                         QString::number(container.DocumentCount()));
    xml.writeTextElement(QStringLiteral("CorrectCount"), QString::number(container.CorrectCount()));
    xml.writeTextElement(QStringLiteral("InCorrectCount"),
                         QString::number(container.InCorrectCount()));
    xml.writeTextElement(QStringLiteral("UnansweredCount"),
                         QString::number(container.UnansweredCount()));
    xml.writeTextElement(QStringLiteral("Score"), ScoreText(container.Score()));
}

} // namespace

QByteArray ResultXmlBytes(const TExamTreeBase& tree)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    // Writes the XML declaration before the root element.
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ExamResults"));
    xml.writeStartElement(QStringLiteral("Record"));
    // Only one record is written, so its number is fixed.
    xml.writeAttribute(QStringLiteral("Number"), QStringLiteral("1"));
    const TResultHeader& header = tree.ResultHeader();
    xml.writeTextElement(QStringLiteral("Organizer"), header.Organizer);
    xml.writeTextElement(QStringLiteral("Examiner"), header.Examiner);
    xml.writeTextElement(QStringLiteral("StartDateTime"), DateTimeText(header.StartDateTime));
    xml.writeTextElement(QStringLiteral("FinishDateTime"), DateTimeText(header.FinishDateTime));
    xml.writeTextElement(QStringLiteral("Name"), tree.Name());
    xml.writeTextElement(QStringLiteral("PredmetCount"), QString::number(tree.PredmetCount()));
    WriteCounts(xml, tree);
    xml.writeStartElement(QStringLiteral("Predmets"));
    for (const auto& node : tree.Nodes()) {
        const auto* subject = dynamic_cast<const TExamContainer*>(node.get());
        if (!subject)
            continue;
        xml.writeStartElement(QStringLiteral("Predmet"));
        xml.writeTextElement(QStringLiteral("Name"), subject->Name());
        WriteCounts(xml, *subject);
        xml.writeStartElement(QStringLiteral("Documents"));
        for (const auto& child : subject->Nodes()) {
            const auto* doc = dynamic_cast<const TExamDocument*>(child.get());
            if (!doc)
                continue;
            xml.writeStartElement(QStringLiteral("Document"));
            xml.writeTextElement(QStringLiteral("Name"), doc->Name());
            xml.writeTextElement(QStringLiteral("CompactTrueAnswer"), doc->CompactTrueAnswer());
            xml.writeTextElement(QStringLiteral("CompactExaminerAnswer"),
                                 doc->CompactExaminerAnswer());
            xml.writeTextElement(QStringLiteral("QResult"), QString(doc->QResult()));
            // Closes Document.
            xml.writeEndElement();
        }
        // These close Documents and then Predmet; a subject without documents still gets an empty
        // Documents element.
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Closes every element still open, here Predmets, Record and ExamResults, so they need no
    // explicit end calls.
    xml.writeEndDocument();
    return bytes;
}

void WriteResultXML(const QString& fileName, const TExamTreeBase& tree)
{
    WriteOutputFile(fileName, ResultXmlBytes(tree));
}
