/*
 * Registers a console command that builds the sample exam in memory, turns it into JSON text and
 * writes that text as UTF-8 to the one given path through WriteFileAtomically.
 */
#include "AdminCommand.h"
#include "AdminFiles.h"
#include "ExamJson.h"
#include "SampleExam.h"

namespace {

int ProjectSample(const QStringList& args, QTextStream&)
{
    if (args.size() != 1)
        throw EUsageError();
    const QString json = JsonText(TExamJson::ProjectToJson(*MakeSampleExam()));
    WriteFileAtomically(args.at(0), json.toUtf8());
    return 0;
}

// Graphical: the sample's advert picture is drawn with text.
const TAdminCommandRegistration sample({"project sample", "OUT.json",
                                        "writes the JSON of a small sample exam in four languages",
                                        ProjectSample, true});

} // namespace
