// pollaris-admin project import: an exam from a teacher's question bank (GIFT, Moodle XML, QTI).

#include "AdminCommand.h"
#include "ImportBuilder.h"
#include "ImportGift.h"
#include "ImportMoodleXml.h"
#include "ImportQti.h"
#include "ImportXml.h"

#include <QDir>
#include <QFileInfo>

namespace {

TImportLanguage LanguageOption(QStringList& args)
{
    // The default is "en". Codes are matched case-insensitively and their position in the list is
    // the index, so "RU" gives 2. Any other text must be a number from 0 to 3; "5" or "fr" raise.
    const QString text = TakeOption(args, QStringLiteral("--language"), QStringLiteral("en"));
    static const QStringList codes{"en", "az", "ru", "tr"};
    TImportLanguage language;
    language.Index = int(codes.indexOf(text.toLower()));
    if (language.Index < 0) {
        bool ok = false;
        language.Index = text.toInt(&ok);
        if (!ok || language.Index < 0 || language.Index > 3)
            throw EAdminInputError(
                QStringLiteral("--language takes en, az, ru, tr or 0 to 3, not \"%1\"").arg(text));
    }
    return language;
}

// The root element of an XML file, to tell Moodle XML from QTI.
QString XmlRoot(const QString& fileName, const QByteArray& bytes)
{
    // Only the first element's name is needed; for example, a Moodle export has "quiz" here.
    TImportXml xml(fileName, bytes);
    if (!xml.NextChild())
        xml.Fail(QStringLiteral("the file holds no element"));
    return xml.Name();
}

TImportResult ReadBank(const QString& fileName, const TImportLanguage& language)
{
    // A folder or a .zip goes straight to the QTI reader. Otherwise the bytes are read, and the
    // file counts as XML by its .xml suffix or by content that starts with '<', either after
    // trimming or after a fixed three-byte prefix. A "quiz" root means Moodle XML and any other
    // root means QTI, read again by file name. Everything else is parsed as GIFT.
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    if (info.isDir() || suffix == u"zip")
        return ReadQtiBank(fileName);
    const QByteArray bytes = ReadInputFile(fileName);
    const bool xml =
        suffix == u"xml" || bytes.trimmed().startsWith('<') || bytes.startsWith("\xEF\xBB\xBF<");
    if (xml) {
        if (XmlRoot(fileName, bytes) == u"quiz")
            return ReadMoodleXmlBank(fileName, bytes, language);
        return ReadQtiBank(fileName);
    }
    // Pictures a GIFT bank's HTML names are looked for beside the bank.
    const QDir folder = info.absoluteDir();
    // The picture loader returns empty bytes for a path containing ".." or one that names no
    // existing file; the reader then gets no image for it.
    return ReadGiftBank(fileName, bytes, language, [folder](const QString& path) {
        const QString file = folder.filePath(path);
        if (path.contains(QStringLiteral("..")) || !QFileInfo(file).isFile())
            return QByteArray();
        return ReadInputFile(file);
    });
}

int ProjectImport(const QStringList& arguments, QTextStream& out)
{
    // Both options are removed before the count check, so exactly BANK and OUT must remain.
    // Refusals print before warnings, all on stderr, and the stream is flushed before a
    // no-question error so those lines come first. With no questions nothing is written. The exam
    // name is the bank's title, or else the file name without its last suffix, so
    // "algebra.v2.gift" gives "algebra.v2". The report counts imported questions out of imported
    // plus refused.
    QStringList args = arguments;
    const bool perCategory = TakeFlag(args, QStringLiteral("--subject-per-category"));
    const TImportLanguage language = LanguageOption(args);
    if (args.size() != 2)
        throw EUsageError();
    const QString bank = args.at(0);
    const TImportResult result = ReadBank(bank, language);
    QTextStream err(stderr);
    for (const QString& line : result.Refusals + result.Warnings)
        err << ConsoleField(line) << '\n';
    err.flush();
    if (result.Questions.isEmpty())
        throw EAdminInputError(QStringLiteral("%1: no question could be imported (%2 refused)")
                                   .arg(bank)
                                   .arg(result.Refusals.size()));
    const QString examName =
        result.Title.isEmpty() ? QFileInfo(bank).completeBaseName() : result.Title;
    const std::unique_ptr<TExamTreeBase> exam =
        BuildImportedExam(examName, result.Questions, perCategory, language);
    // SaveToFile replaces the output in one step; a failure leaves no partial project.
    exam->SaveToFile(args.at(1));
    out << "imported " << result.Questions.size() << " of "
        << result.Questions.size() + result.Refusals.size() << " questions into "
        << exam->NodeCount() << (exam->NodeCount() == 1 ? " subject: " : " subjects: ")
        << args.at(1) << '\n';
    return 0;
}

// The help text lists the four --language codes that LanguageOption accepts, besides 0 to 3.
const TAdminCommandRegistration import(
    {"project import", "BANK OUT [--subject-per-category] [--language en|az|ru|tr]",
     "writes a packed exam project from a question bank: Moodle GIFT (.gift, .txt), Moodle XML, "
     "or IMS QTI 2.1/2.2 (an item or test file, a package folder or zip); choice, multiple "
     "answer, true/false and matching questions are taken, the others are named on stderr; "
     "--subject-per-category makes a subject of every category (else one subject); --language "
     "chooses the words for true and false and the part of multi-language texts",
     ProjectImport, true});

} // namespace
