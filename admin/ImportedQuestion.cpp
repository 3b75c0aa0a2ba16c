/*
 * Holds the word tables of the import languages and the rules the bank readers share to turn
 * answers into a question. FillChoice derives the key and the penalty from per-answer fractions,
 * FillMatching builds rows and distinct columns and then checks the grid shape, and
 * AddImportedImages loads pictures through the files callback. Each returns a reason when the
 * input cannot make a question and an empty string when it can. Losses that still let the question
 * stand go into the result as warnings.
 */
#include "ImportedQuestion.h"

#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cmath>

QString TImportLanguage::Code() const
{
    static const QStringList codes{"en", "az", "ru", "tr"};
    // value() falls back for an Index outside the table, so an unknown language writes English.
    return codes.value(Index, QStringLiteral("en"));
}

QString TImportLanguage::TrueWord() const
{
    static const QStringList words{"True", "Doğru", "Верно", "Doğru"};
    return words.value(Index, words.first());
}

QString TImportLanguage::FalseWord() const
{
    static const QStringList words{"False", "Yanlış", "Неверно", "Yanlış"};
    return words.value(Index, words.first());
}

QString TImportLanguage::MarkEveryRight() const
{
    static const QStringList words{"Mark every right answer.", "Bütün doğru cavabları işarələyin.",
                                   "Отметьте все правильные ответы.",
                                   "Bütün doğru cevapları işaretleyin."};
    return words.value(Index, words.first());
}

namespace {

QString Percent(double fraction)
{
    // Six significant digits: a fraction of 33.333333 prints as "33.3333%".
    return QString::number(fraction, 'g', 6) + u'%';
}

} // namespace

QString FillChoice(TImportedQuestion& question, const QList<TWeightedAnswer>& answers, bool single,
                   TImportResult& result)
{
    if (answers.size() < 2)
        return QStringLiteral("a choice needs at least two variants");
    if (answers.size() > MaxImportedVariants)
        return QStringLiteral("%1 variants; an answer holds at most %2 (A to K)")
            .arg(answers.size())
            .arg(MaxImportedVariants);
    QList<int> right;
    // best starts at 0, so when every fraction is zero or negative no variant is right and the
    // question is refused below.
    double best = 0;
    for (const TWeightedAnswer& answer : answers)
        best = std::max(best, answer.Fraction);
    for (int i = 0; i < answers.size(); ++i) {
        question.Variants << answers.at(i).Text;
        const double fraction = answers.at(i).Fraction;
        // A single choice has one right variant, the best one; a multiple choice wants every
        // variant that earns something.
        if (single ? fraction == best && fraction > 0 : fraction > 0)
            right << i;
    }
    if (right.isEmpty())
        return QStringLiteral("no variant is right");
    if (single && right.size() > 1) {
        // Two variants that are both fully right: the examinee may mark one of them, which a
        // single key cannot hold.
        return QStringLiteral("%1 variants are equally right; a key holds one").arg(right.size());
    }
    question.Kind = single ? TImportedQuestion::ikChoice : TImportedQuestion::ikMultiple;
    question.Key = {right};

    QList<double> partial, penalties;
    for (int i = 0; i < answers.size(); ++i) {
        const double fraction = answers.at(i).Fraction;
        if (single && fraction > 0 && fraction < best)
            partial << fraction;
        if (fraction < 0)
            penalties << fraction;
    }
    if (!partial.isEmpty())
        result.Warn(question, QStringLiteral("partial credit (%1) is not held: only the right "
                                             "variant scores")
                                  .arg(Percent(partial.first())));
    // A wrong answer that loses points fits when every wrong variant loses the same share.
    if (!penalties.isEmpty()) {
        // The penalty holds only when every variant that is not right carries a negative fraction
        // and all of them are equal. A zero-fraction wrong variant, or a single-choice partial
        // one, makes this false.
        const bool same = penalties.size() == answers.size() - right.size() &&
                          std::all_of(penalties.begin(), penalties.end(),
                                      [&](double p) { return p == penalties.first(); });
        // Fractions are percentages, so -33.33333 gives a share of 0.3333333, a divisor of
        // 3.0000003 and a Penalty of exactly 1/3. With -40 the divisor is 2.5, not near a whole
        // number, so Penalty stays 0.4.
        const double share = -penalties.first() / 100.0;
        if (same && share > 0 && share <= 1) {
            // Banks write a third as 33.33333%: the divisor is then 3, not 3.0000003.
            const double divisor = 1 / share;
            question.Penalty =
                std::abs(divisor - std::round(divisor)) < 1e-3 ? 1 / std::round(divisor) : share;
        } else {
            result.Warn(question, QStringLiteral("the wrong variants lose different shares "
                                                 "(%1 and others); a wrong answer loses nothing")
                                      .arg(Percent(penalties.first())));
        }
    }
    return {};
}

QString AddImportedImages(TImportedQuestion& question, const QStringList& sources,
                          const TImportFiles& files)
{
    for (const QString& source : sources) {
        // Moodle names a question's own files "@@PLUGINFILE@@/name", percent-encoded.
        QString path = source;
        // The prefix is removed wherever it stands and the rest is then decoded:
        // "@@PLUGINFILE@@/my%20map.png" becomes "my map.png".
        path.remove(QStringLiteral("@@PLUGINFILE@@/"));
        path = QUrl::fromPercentEncoding(path.toUtf8());
        if (path.contains(QStringLiteral("://")))
            return QStringLiteral("the picture '%1' is on the web; only a bank's own files are "
                                  "taken")
                .arg(source);
        // Without a files callback every picture counts as missing.
        const QByteArray bytes = files ? files(path) : QByteArray();
        if (bytes.isEmpty())
            return QStringLiteral("the picture '%1' is not in the bank").arg(path);
        // The loop stops at the first bad source; pictures added before it stay in
        // question.Images.
        if (QImage::fromData(bytes).isNull())
            return QStringLiteral("the file '%1' is not a picture").arg(path);
        question.Images << bytes;
    }
    return {};
}

QString FillMatching(TImportedQuestion& question, const QList<TMatchPair>& pairs)
{
    question.Kind = TImportedQuestion::ikMatching;
    for (const TMatchPair& pair : pairs) {
        // Columns are matched by exact text, and the first appearance fixes the index. Pairs
        // (a,X), (b,Y), (c,X), ("",Z) give Variants X, Y, Z, Rows a, b, c and Key {0}, {1}, {0}.
        qsizetype at = question.Variants.indexOf(pair.Column);
        if (at < 0) {
            question.Variants << pair.Column;
            at = question.Variants.size() - 1;
        }
        if (!pair.Row.isEmpty()) {
            question.Rows << pair.Row;
            question.Key << QList<int>{int(at)};
        }
    }
    return CheckMatchingShape(question);
}

QString CheckMatchingShape(const TImportedQuestion& question)
{
    // The checks run in this order, so a question without rows is reported as such even when it
    // also has too many columns.
    if (question.Rows.isEmpty())
        return QStringLiteral("a matching question without rows");
    if (question.Variants.size() > MaxImportedVariants)
        return QStringLiteral("%1 columns; an answer row holds at most %2 (A to K)")
            .arg(question.Variants.size())
            .arg(MaxImportedVariants);
    if (question.Rows.size() > MaxImportedRows)
        return QStringLiteral("%1 rows; a question holds at most %2")
            .arg(question.Rows.size())
            .arg(MaxImportedRows);
    return {};
}
