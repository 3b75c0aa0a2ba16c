// pollaris-admin export: the station's result files from a project and an uploaded answer
// record, written by the same writers the station's result toolbar uses.

#include "AdminCommand.h"
#include "AdminFiles.h"
#include "DateTimeText.h"
#include "ExamPrinter.h"
#include "ResultHtml.h"
#include "ResultImage.h"
#include "ResultJson.h"
#include "ResultScorer.h"
#include "ResultXml.h"

#include <QPrinter>

namespace {

// The option is removed from args. Absent or empty text returns the fallback without a range
// check. Otherwise the text must parse as an int inside [minimum, maximum]. For example, "--width
// 300" against 512..4096 raises, and "--quality abc" raises because toInt fails.
int IntegerOption(QStringList& args, const QString& name, int fallback, int minimum, int maximum)
{
    const QString text = TakeOption(args, name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        throw EAdminInputError(QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                                   .arg(name)
                                   .arg(minimum)
                                   .arg(maximum)
                                   .arg(text));
    return value;
}

TDateTime DateTimeOption(QStringList& args, const QString& name)
{
    // An absent option yields 0, which Export then writes into the result header unchanged. The
    // formats are tried from the longest down, and the first valid parse wins. A date given alone
    // parses as midnight.
    const QString text = TakeOption(args, name);
    if (text.isEmpty())
        return 0;
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime value = QDateTime::fromString(text, QLatin1String(format));
        if (value.isValid())
            return DateTimeToValue(value);
    }
    throw EAdminInputError(
        QStringLiteral("%1 takes a time as \"yyyy-MM-dd HH:mm:ss\", not \"%2\"").arg(name, text));
}

// The station appends the image's extension to the chosen name; here the name given is the
// file written, with or without the extension typed.
QString ImageBaseName(const QString& fileName, const QString& extension)
{
    // For example, "sheet.PNG" with ".png" gives "sheet", while "sheet" stays "sheet". The name
    // ExportResultImage returns is the one reported as written.
    return fileName.endsWith(extension, Qt::CaseInsensitive)
               ? fileName.left(fileName.size() - extension.size())
               : fileName;
}

int Export(const QStringList& arguments, QTextStream& out)
{
    // All options are taken out of the copy first, so exactly the two positional arguments,
    // project and answer record, must remain, and at least one output must be named. The project
    // is read into a scorer, the record is installed into it, and warnings go to stderr rather
    // than out. The header is then filled from the options, and each requested output is written
    // from the same tree in a fixed order: JSON, XML, HTML, PNG, JPG, PDF.
    QStringList args = arguments;
    const QString json = TakeOption(args, "--json");
    const QString xml = TakeOption(args, "--xml");
    const QString html = TakeOption(args, "--html");
    const QString png = TakeOption(args, "--png");
    const QString jpg = TakeOption(args, "--jpg");
    const QString pdf = TakeOption(args, "--pdf");
    const int quality = IntegerOption(args, "--quality", 80, 0, 100);
    const int width = IntegerOption(args, "--width", 1024, 512, 4096);
    const int language = IntegerOption(args, "--language", 0, 0, 3);
    const QString organizer = TakeOption(args, "--organizer");
    const QString examinee = TakeOption(args, "--examinee");
    const TDateTime start = DateTimeOption(args, "--start");
    const TDateTime finish = DateTimeOption(args, "--finish");
    // Concatenating the six names tests whether at least one of them is non-empty.
    if (args.size() != 2 || (json + xml + html + png + jpg + pdf).isEmpty())
        throw EUsageError();

    TResultScorer scorer = ReadFileAs(ExamProjectFile, args.at(0),
                                      [](const QByteArray& bytes) { return TResultScorer(bytes); });
    // The lambda captures scorer by reference, so the record lands in the tree the writers read
    // below.
    const TInstalledRecord record =
        ReadFileAs(AnswerRecordFile, args.at(1),
                   [&](const QByteArray& bytes) { return scorer.Install(bytes); });
    for (const QString& warning : record.Warnings)
        QTextStream(stderr) << warning << '\n';
    TExamTreeBase& tree = scorer.Tree();
    TResultHeader& header = tree.ResultHeader();
    header.Organizer = organizer;
    header.Examiner = examinee;
    header.StartDateTime = start;
    header.FinishDateTime = finish;

    const auto wrote = [&out](const QString& fileName) { out << "wrote " << fileName << '\n'; };
    if (!json.isEmpty()) {
        WriteResultJSON(json, tree);
        wrote(json);
    }
    if (!xml.isEmpty()) {
        WriteResultXML(xml, tree);
        wrote(xml);
    }
    if (!html.isEmpty()) {
        WriteResultHTML(html, tree, header, language);
        wrote(html);
    }
    if (!png.isEmpty())
        wrote(ExportResultImage(ImageBaseName(png, ".png"), tree, width, true, quality, language));
    if (!jpg.isEmpty())
        wrote(ExportResultImage(ImageBaseName(jpg, ".jpg"), tree, width, false, quality, language));
    if (!pdf.isEmpty()) {
        // The PDF goes through a high-resolution printer set to PDF output. A page count of 0 is
        // taken as failure to create the file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const int pages = TExamPrinter::PaintResultOnThePrinter(printer, tree, language, width);
        if (pages == 0)
            throw EFileError(QStringLiteral("Cannot create file \"%1\"").arg(pdf));
        out << "wrote " << pdf << " (" << pages << (pages == 1 ? " page)\n" : " pages)\n");
    }
    return 0;
}

// The registration object is built at static initialisation inside the anonymous namespace. The
// language numbers in its help match the 0 to 3 range that IntegerOption enforces for --language.
const TAdminCommandRegistration exportCommand{
    {"export",
     "PROJECT ANSWERS [--json F] [--xml F] [--html F] [--png F] [--jpg F] [--quality Q] "
     "[--width W] [--pdf F] [--language N] [--organizer S] [--examinee S] "
     "[--start \"yyyy-MM-dd HH:mm:ss\"] [--finish \"yyyy-MM-dd HH:mm:ss\"]",
     "scores an answer record against its project and writes the station's result files "
     "(the sheet laid out W pixels wide, 1024 by default; language 0 English, 1 Azerbaijani, "
     "2 Russian, 3 Turkish)",
     &Export, true}};

} // namespace
