/*
 * Implements the `score` admin command. It reads a packed exam project into a TResultScorer,
 * installs a packed compact-answer record on it and prints the exam tree as JSON. Install runs
 * before the tree is walked, and the warnings it returns go to stderr so stdout holds only the
 * JSON. The JSON has the exam parameters chosen in the record's first entry, each top-level
 * container as a subject with its questions and totals, any documents placed directly under the
 * exam, and the exam-wide totals.
 */
#include "AdminCommand.h"
#include "AdminFiles.h"
#include "ExamJson.h"
#include "ExamTree.h"
#include "ResultScorer.h"

#include <QJsonArray>

namespace {

// The first entry of a station's record: the index of the value chosen for each exam parameter,
// separated by commas (-1 for none), or "#" when the exam has no parameters.
QJsonObject ExamParametersToJson(const TExamTreeBase& tree, const TCompactAnswer& entry)
{
    // The i-th comma-separated piece belongs to the i-th exam property. If there are fewer pieces
    // than properties, ok stays false, so Index and Value are null. A "#" answer fails toInt in
    // the same way. Example: "2,-1" against properties with 3 and 4 strings gives Index 2 with its
    // string, then Index -1 with a null Value.
    const QStringList indexes = entry.Answer.split(u',');
    QJsonArray parameters;
    for (size_t i = 0; i < tree.ExamProperties().Values.size(); ++i) {
        const TExamProperty& property = *tree.ExamProperties().Values[i];
        bool ok = false;
        const int index = i < size_t(indexes.size()) ? indexes.at(qsizetype(i)).toInt(&ok) : 0;
        // An index that parses but falls outside the property's strings keeps its Index and gets a
        // null Value.
        const bool chosen = ok && index >= 0 && index < property.Strings().size();
        parameters.append(QJsonObject{
            {"Name", property.Name()},
            {"Index", ok ? QJsonValue(index) : QJsonValue()},
            {"Value", chosen ? QJsonValue(property.Strings().at(index)) : QJsonValue()}});
    }
    return {{"GUID", entry.GUID.ToString()}, {"Answer", entry.Answer}, {"Parameters", parameters}};
}

QJsonObject QuestionToJson(const TExamDocument& doc)
{
    // Score goes through TExamJson::DoubleToJson, as the totals do, so every double in this output
    // is written the same way.
    return {{"Name", doc.Name()},
            {"GUID", doc.GUID().ToString()},
            {"QResult", QString(doc.QResult())},
            {"Score", TExamJson::DoubleToJson(doc.Score())},
            {"CompactTrueAnswer", doc.CompactTrueAnswer()},
            {"CompactExaminerAnswer", doc.CompactExaminerAnswer()}};
}

// Called for each subject and again for the whole tree, so subjects and the exam report the same
// set of counts.
void AddTotals(const TExamContainer& container, QJsonObject& json)
{
    json["DocumentCount"] = container.DocumentCount();
    json["AnsweredCount"] = container.AnsweredCount();
    json["CorrectCount"] = container.CorrectCount();
    json["InCorrectCount"] = container.InCorrectCount();
    json["UnansweredCount"] = container.UnansweredCount();
    json["Score"] = TExamJson::DoubleToJson(container.Score());
    json["MaxScore"] = TExamJson::DoubleToJson(container.MaxScore());
}

QJsonObject SubjectToJson(const TExamContainer& subject)
{
    QJsonArray questions;
    // Questions are listed in the order and at the depth that ForEachDocument visits them.
    subject.ForEachDocument(
        [&](const TExamDocument& doc) { questions.append(QuestionToJson(doc)); });
    QJsonObject json{
        {"Name", subject.Name()}, {"GUID", subject.GUID().ToString()}, {"Questions", questions}};
    AddTotals(subject, json);
    return json;
}

int Score(const QStringList& args, QTextStream& out)
{
    // Needs exactly PROJECT and ANSWERS. Any other count is a usage error.
    if (args.size() != 2)
        throw EUsageError();
    TResultScorer scorer = ReadFileAs(ExamProjectFile, args.at(0),
                                      [](const QByteArray& bytes) { return TResultScorer(bytes); });
    const TInstalledRecord record =
        ReadFileAs(AnswerRecordFile, args.at(1),
                   [&](const QByteArray& bytes) { return scorer.Install(bytes); });
    for (const QString& warning : record.Warnings)
        QTextStream(stderr) << warning << '\n';
    const TExamTreeBase& tree = scorer.Tree();

    QJsonObject json{
        {"ExamParameters", ExamParametersToJson(tree, record.Parameters)}};
    QJsonArray subjects;
    QJsonArray looseQuestions;
    // Only the tree's direct nodes are sorted. Containers become subjects and documents become
    // loose questions. A node of any other kind is left out of the JSON.
    for (const auto& node : tree.Nodes()) {
        if (const auto* subject = dynamic_cast<const TExamContainer*>(node.get()))
            subjects.append(SubjectToJson(*subject));
        else if (const auto* doc = dynamic_cast<const TExamDocument*>(node.get()))
            looseQuestions.append(QuestionToJson(*doc));
    }
    json["Subjects"] = subjects;
    // Questions directly under the exam are no subject's; a well-formed exam has none.
    if (!looseQuestions.isEmpty())
        json["Questions"] = looseQuestions;
    AddTotals(tree, json);
    out << JsonText(json);
    // Failures surface as exceptions, so reaching this point always means success.
    return 0;
}

const TAdminCommandRegistration
    score({"score", "PROJECT ANSWERS",
           "scores a packed compact-answer record against its packed exam project and prints JSON",
           Score});

} // namespace
