#pragma once

#include "AdminFiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A question as a teacher's bank holds it, read from GIFT, Moodle XML or QTI and not yet an exam
// page. The readers fill it; TImportBuilder turns it into a question of the exam tree.
struct TImportedQuestion
{
    enum TKind
    {
        ikChoice,    // one variant is right
        ikMultiple,  // every right variant must be marked, and nothing else
        ikTrueFalse, // two variants: true, false
        ikMatching,  // each row is matched to one or more columns
    };

    QString Name;
    QString Category; // the bank's category path, "Algebra / Equations"; empty when none
    QString Where;    // "bank.gift:12", for messages
    TKind Kind = ikChoice;
    QString Text; // plain text; line feeds between paragraphs
    // Choice: the variants in order. Matching: the columns.
    QStringList Variants;
    // Matching: the rows, each answered by marks in the columns.
    QStringList Rows;
    // Per answer block (one for choices, one per row for matching): the marked variants.
    QList<QList<int>> Key;
    double Points = 1;
    // The share of the points a wrong answer loses, 0 when it loses nothing.
    double Penalty = 0;
    // Pictures the question shows, in the order the text names them, as file bytes.
    QList<QByteArray> Images;
};

// What a reader made of a bank: the questions it can hold, and a line on stderr for each it
// could not ("bank.gift:40: 'Essay 1' not imported: an essay has no key to mark") or held with
// a loss ("... partial credit of 50% is not held").
struct TImportResult
{
    QString Title; // the bank's own title when it has one
    QList<TImportedQuestion> Questions;
    QStringList Refusals;
    QStringList Warnings;

    void Refuse(const QString& where, const QString& name, const QString& reason)
    {
        Refusals << QStringLiteral("%1: '%2' not imported: %3").arg(where, name, reason);
    }
    void Warn(const TImportedQuestion& question, const QString& what)
    {
        Warnings << QStringLiteral("%1: '%2': %3").arg(question.Where, question.Name, what);
    }
};

// Input that cannot be read as the format it claims, with the place: "bank.gift:12: unclosed {"
// or "quiz.xml:7: /quiz/question[2]/answer: fraction \"x\" is not a number".
class EImportFormatError : public EAdminInputError
{
public:
    using EAdminInputError::EAdminInputError;
};

// The interface language whose words an import writes ("True"/"False") and whose part of a
// multi-language text it keeps: 0 English, 1 Azerbaijani, 2 Russian, 3 Turkish.
struct TImportLanguage
{
    int Index = 0;
    QString Code() const;
    QString TrueWord() const;
    QString FalseWord() const;
    // Said under a question with several right variants.
    QString MarkEveryRight() const;
};

// Finds a file a question's text refers to ("images/map.png"); empty bytes when there is none.
using TImportFiles = std::function<QByteArray(const QString& path)>;

// The choice rules shared by the readers that carry fractions per answer (GIFT and Moodle XML):
// the right variants, the points lost for a wrong one, and warnings for what does not fit.
struct TWeightedAnswer
{
    QString Text;
    double Fraction = 0; // -100..100, as the bank writes it
};
// Fills Variants, Key, Kind (ikChoice or ikMultiple) and Penalty from the answers; returns the
// reason when the answers cannot make a question (none right, too many variants).
QString FillChoice(TImportedQuestion& question, const QList<TWeightedAnswer>& answers, bool single,
                   TImportResult& result);

// A row of a matching question and the column that answers it; a pair without a row only adds
// a column to choose from.
struct TMatchPair
{
    QString Row;
    QString Column;
};
// Fills Kind, Rows, Variants (the distinct columns in order of appearance) and Key; returns the
// reason when the pairs cannot make a question.
QString FillMatching(TImportedQuestion& question, const QList<TMatchPair>& pairs);
// The reason a matching question's rows and columns do not fit an answer grid, empty when they
// fit.
QString CheckMatchingShape(const TImportedQuestion& question);

// The most variants (columns) an answer block holds: the marks A to K.
constexpr int MaxImportedVariants = 11;
constexpr int MaxImportedRows = 255;

// Adds the pictures named by sources to the question, found through files; returns the reason
// when one is missing or is not a picture.
QString AddImportedImages(TImportedQuestion& question, const QStringList& sources,
                          const TImportFiles& files);
