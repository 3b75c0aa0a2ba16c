/*
 * Wraps QXmlStreamReader with a stack of the entered elements, each counting its children by name,
 * so that Path can write "/quiz/question[3]". NextChild enters an element, and Text, Skip and
 * Markup read it and leave it. A false from NextChild leaves the parent. The stack stays in step
 * with the reader only when every entered element is left through one of these. Reader errors
 * become EImportFormatError naming the file, line and column.
 */
#include "ImportXml.h"

#include <QXmlStreamWriter>

TImportXml::TImportXml(const QString& fileName, const QByteArray& bytes)
    : fFile(fileName), fReader(bytes)
{
}

void TImportXml::Enter()
{
    // Top-level elements have no level above them, so their counts live in fRootCounts.
    QHash<QString, int>& counts = fStack.empty() ? fRootCounts : fStack.back().ChildCounts;
    const QString name = Name();
    // The index is the 1-based ordinal among same-named siblings, so the second answer of a
    // question gets 2.
    const int index = ++counts[name];
    fStack.push_back({name, {}, index});
}

void TImportXml::Leave()
{
    if (!fStack.empty())
        fStack.pop_back();
}

void TImportXml::CheckError() const
{
    if (fReader.hasError())
        throw EImportFormatError(QStringLiteral("%1:%2:%3: %4")
                                     .arg(fFile)
                                     .arg(fReader.lineNumber())
                                     .arg(fReader.columnNumber())
                                     .arg(fReader.errorString()));
}

bool TImportXml::NextChild()
{
    if (fReader.readNextStartElement()) {
        Enter();
        return true;
    }
    // readNextStartElement also returns false on a reader error, so CheckError runs first. Without
    // it, an error would be taken as the end of the element.
    CheckError();
    Leave();
    return false;
}

QString TImportXml::Attribute(const QString& name) const
{
    return fReader.attributes().value(name).toString();
}

QString TImportXml::Text()
{
    const QString text = fReader.readElementText(QXmlStreamReader::IncludeChildElements);
    CheckError();
    Leave();
    return text;
}

void TImportXml::Skip()
{
    fReader.skipCurrentElement();
    CheckError();
    Leave();
}

QString TImportXml::Markup(const std::function<bool(const QString& name)>& take)
{
    QString html;
    QXmlStreamWriter writer(&html);
    // depth includes the element being copied. Its own end tag brings the stack below depth, which
    // ends the loop without writing that element's tags, so only its content is copied.
    const size_t depth = fStack.size();
    while (!fReader.atEnd()) {
        fReader.readNext();
        if (fReader.isStartElement()) {
            Enter();
            // The taker leaves the child through Text, Skip or NextChild, which pops the level
            // that Enter just pushed.
            if (take && take(Name()))
                continue; // the taker has read the element and left it
            writer.writeStartElement(Name());
            for (const QXmlStreamAttribute& attribute : fReader.attributes())
                writer.writeAttribute(attribute.name().toString(), attribute.value().toString());
        } else if (fReader.isEndElement()) {
            Leave();
            if (fStack.size() < depth)
                break;
            writer.writeEndElement();
        } else if (fReader.isCharacters()) {
            writer.writeCharacters(fReader.text().toString());
        }
    }
    CheckError();
    return html;
}

QString TImportXml::Path() const
{
    QString path;
    for (const TLevel& level : fStack) {
        path += u'/' + level.Name;
        // A first occurrence gets no index: "/quiz/question[3]/answer" rather than "answer[1]".
        if (level.Index > 1)
            path += QStringLiteral("[%1]").arg(level.Index);
    }
    return path;
}

QString TImportXml::Where() const
{
    return QStringLiteral("%1:%2").arg(fFile).arg(fReader.lineNumber());
}

void TImportXml::Fail(const QString& reason) const
{
    throw EImportFormatError(QStringLiteral("%1: %2: %3").arg(Where(), Path(), reason));
}
