/*
 * Two console commands convert between a packed exam project and its JSON description. "project
 * dump" loads the packed file into a tree and prints its JSON. "project build" parses a JSON file
 * into a new tree and saves that tree packed. Both commands register themselves through static
 * registration objects.
 */
#include "AdminCommand.h"
#include "AdminFiles.h"
#include "ExamJson.h"
#include "ExamTree.h"

namespace {

int ProjectDump(const QStringList& args, QTextStream& out)
{
    if (args.size() != 1)
        throw EUsageError();
    TExamTreeBase tree(false);
    ReadFileAs(ExamProjectFile, args.at(0),
               [&](const QByteArray& bytes) { tree.LoadFromStreamZip(bytes); });
    out << JsonText(TExamJson::ProjectToJson(tree));
    return 0;
}

int ProjectBuild(const QStringList& args, QTextStream&)
{
    if (args.size() != 2)
        throw EUsageError();
    // The tree parsed from JSON is owned here and written straight to the output path, with
    // nothing changed in between.
    const std::unique_ptr<TExamTreeBase> tree =
        TExamJson::ProjectFromJson(ReadJsonFile(args.at(0)));
    // SaveToFile replaces the output in one step; a failure leaves no partial project.
    tree->SaveToFile(args.at(1));
    return 0;
}

const TAdminCommandRegistration dump({"project dump", "FILE",
                                      "prints a packed exam project as JSON", ProjectDump});
const TAdminCommandRegistration build({"project build", "JSON OUT",
                                       "writes the packed exam project described by a JSON file",
                                       ProjectBuild});

} // namespace
