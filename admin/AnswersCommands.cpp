/*
 * Registers two commands that convert between a packed compact-answer record and its JSON form:
 * dump reads the packed file and prints JSON, and build reads JSON and writes the packed file.
 */
#include "AdminCommand.h"
#include "AdminFiles.h"
#include "CompactAnswers.h"
#include "ExamJson.h"

namespace {

int AnswersDump(const QStringList& args, QTextStream& out)
{
    if (args.size() != 1)
        throw EUsageError();
    // ReadFileAs turns a reader failure into a message naming the answer record file.
    const TAnswerRecord record =
        ReadFileAs(AnswerRecordFile, args.at(0),
                   [](const QByteArray& bytes) { return ReadAnswerRecord(bytes); });
    // Said beside the document, which stays exactly the record's entries.
    for (const QString& warning : record.Warnings)
        QTextStream(stderr) << warning << '\n';
    out << JsonText(TExamJson::AnswersToJson(record.Answers));
    return 0;
}

int AnswersBuild(const QStringList& args, QTextStream&)
{
    if (args.size() != 2)
        throw EUsageError();
    const auto answers = TExamJson::AnswersFromJson(ReadJsonFile(args.at(0)));
    // Written atomically, so a failed write keeps any earlier OUT intact.
    WriteFileAtomically(args.at(1), answers->SaveToStreamZip());
    return 0;
}

const TAdminCommandRegistration
    dump({"answers dump", "FILE", "prints a packed compact-answer record as JSON", AnswersDump});
const TAdminCommandRegistration build({"answers build", "JSON OUT",
                                       "writes the packed compact-answer record of a JSON file",
                                       AnswersBuild});

} // namespace
