#pragma once

#include "ImportedQuestion.h"

#include <QHash>
#include <QXmlStreamReader>
#include <functional>
#include <vector>

// Walks an XML file element by element with QXmlStreamReader and knows where it is, so that
// every complaint names the file, the line and the element path:
// "quiz.xml:12: /quiz/question[3]/answer[2]: fraction \"x\" is not a number".
class TImportXml
{
public:
    TImportXml(const QString& fileName, const QByteArray& bytes);

    // Moves to the next child element of the element entered last (the document's root at
    // first); false at the end of that element, which is then left.
    bool NextChild();
    // The entered element's local name (namespaces play no part) and attribute.
    QString Name() const { return fReader.name().toString(); }
    QString Attribute(const QString& name) const;
    // The entered element's text, its child elements' text included; leaves the element.
    QString Text();
    // Leaves the entered element without reading it.
    void Skip();
    // The entered element's content as XHTML text, for the HTML reader; child elements for which
    // take() returns true are left to it (it reads them whole, with NextChild/Skip/Text) and are
    // not copied. Leaves the element.
    QString Markup(const std::function<bool(const QString& name)>& take = {});

    QString Where() const;
    QString Path() const;
    [[noreturn]] void Fail(const QString& reason) const;

private:
    void Enter();
    void Leave();
    void CheckError() const;

    QString fFile;
    QXmlStreamReader fReader;
    struct TLevel
    {
        QString Name;
        QHash<QString, int> ChildCounts;
        int Index = 1;
    };
    std::vector<TLevel> fStack;
    QHash<QString, int> fRootCounts;
};
