#include "ItemAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double Mean(const std::vector<double>& values)
{
    if (values.empty())
        return NaN;
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// The population variance: what the reliability and correlation formulas take.
double Variance(const std::vector<double>& values)
{
    const double mean = Mean(values);
    double sum = 0;
    for (const double value : values)
        sum += (value - mean) * (value - mean);
    return values.empty() ? NaN : sum / double(values.size());
}

double Correlation(const std::vector<double>& x, const std::vector<double>& y)
{
    const double mx = Mean(x), my = Mean(y);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    if (sxx <= 0 || syy <= 0)
        return NaN;
    return sxy / std::sqrt(sxx * syy);
}

QList<TScoreBin> Histogram(const std::vector<double>& scores, double maxScore)
{
    const double top = std::max(
        {maxScore, scores.empty() ? 0.0 : *std::max_element(scores.begin(), scores.end()), 1.0});
    // Whole points while there are few, else a round width that gives at most a dozen bins.
    const bool wholePoints = top <= 20 && top == std::floor(top);
    double width = 1;
    if (!wholePoints) {
        for (double scale = 1;; scale *= 10) {
            const auto fits = [&](double w) { return std::ceil(top / w) <= 12; };
            if (fits(scale) || fits(2 * scale) || fits(5 * scale)) {
                width = fits(scale) ? scale : fits(2 * scale) ? 2 * scale : 5 * scale;
                break;
            }
        }
    }
    const int bins = wholePoints ? int(top) + 1 : int(std::ceil(top / width));
    QList<TScoreBin> histogram;
    for (int i = 0; i < bins; ++i)
        histogram << TScoreBin{i * width, wholePoints ? i * width : std::min(top, (i + 1) * width),
                               0};
    for (const double score : scores) {
        const int at = std::clamp(int(std::floor(score / width + 1e-9)), 0, bins - 1);
        ++histogram[at].Count;
    }
    return histogram;
}

} // namespace

QString StatsNumber(double value, int decimals)
{
    return std::isnan(value) ? QStringLiteral("-") : QString::number(value, 'f', decimals);
}

void TItemAnalysis::Add(const TResultScorer& scorer)
{
    const std::vector<TExamDocument*>& questions = scorer.ProjectQuestions();
    if (fItems.empty()) {
        fMaxScore = scorer.MaxScore();
        for (size_t number = 0; number < questions.size(); ++number) {
            const TExamDocument& doc = *questions[number];
            TItem item;
            item.Stats.Number = int(number) + 1;
            const auto* subject = dynamic_cast<const TExamContainer*>(doc.Parent());
            item.Stats.Subject =
                subject && subject != &scorer.Tree() ? subject->Name() : QString();
            item.Stats.Name = scorer.ProjectName(number);
            item.Stats.Key = doc.CompactTrueAnswer();
            item.Stats.Variants = doc.NumberOfVariants();
            item.Stats.Blocks = doc.NumberOfBloks();
            item.Stats.Chosen =
                QList<QList<int>>(item.Stats.Blocks, QList<int>(item.Stats.Variants, 0));
            fItems.push_back(std::move(item));
        }
    }
    double sum = 0;
    for (size_t index = 0; index < questions.size() && index < fItems.size(); ++index) {
        const TExamDocument& doc = *questions[index];
        TItem& item = fItems[index];
        const QChar result = doc.QResult();
        const double score = doc.Score();
        item.Scores.push_back(score);
        item.Right.push_back(result == u'+');
        sum += score;
        item.Stats.Correct += result == u'+';
        const QString& answer = doc.ExaminerAnswer();
        if (answer.trimmed().isEmpty())
            ++item.Stats.Unanswered;
        for (int at = 0; at < answer.size(); ++at) {
            const int variants = item.Stats.Variants;
            if (answer.at(at) == u' ' || variants == 0 || at / variants >= item.Stats.Blocks)
                continue;
            ++item.Stats.Chosen[at / variants][at % variants];
        }
    }
    fScores.push_back(scorer.Tree().Score());
    fItemSums.push_back(sum);
}

TExamStats TItemAnalysis::Result() const
{
    TExamStats stats;
    const size_t n = fScores.size();
    stats.Examinees = int(n);
    stats.MaxScore = fMaxScore;
    stats.Mean = Mean(fScores);
    std::vector<double> sorted = fScores;
    std::sort(sorted.begin(), sorted.end());
    stats.Median = n == 0       ? NaN
                   : n % 2 == 1 ? sorted[n / 2]
                                : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    stats.StandardDeviation =
        n < 2 ? NaN : std::sqrt(Variance(fScores) * double(n) / double(n - 1));
    stats.Histogram = Histogram(fScores, fMaxScore);

    // Reliability: alpha over the question scores against their sum.
    const double totalVariance = Variance(fItemSums);
    double itemVariances = 0;
    for (const TItem& item : fItems)
        itemVariances += Variance(item.Scores);
    const double k = double(fItems.size());
    stats.Alpha = k < 2 || n < 2 || !(totalVariance > 0)
                      ? NaN
                      : k / (k - 1) * (1 - itemVariances / totalVariance);

    // The best and the weakest 27 % by score, for the upper-lower index.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return fScores[a] < fScores[b]; });
    const size_t group = size_t(std::lround(0.27 * double(n)));

    for (const TItem& item : fItems) {
        TItemStats s = item.Stats;
        s.Facility = n ? double(s.Correct) / double(n) : NaN;
        s.UnansweredShare = n ? double(s.Unanswered) / double(n) : NaN;
        // Against the rest of the score, so the question does not correlate with itself.
        std::vector<double> right(n), rest(n);
        for (size_t i = 0; i < n; ++i) {
            right[i] = item.Right[i] ? 1 : 0;
            rest[i] = fItemSums[i] - item.Scores[i];
        }
        s.Discrimination = Correlation(right, rest);
        if (group > 0 && 2 * group <= n) {
            int low = 0, high = 0;
            for (size_t i = 0; i < group; ++i) {
                low += item.Right[order[i]];
                high += item.Right[order[n - 1 - i]];
            }
            s.UpperLower = double(high - low) / double(group);
        } else {
            s.UpperLower = NaN;
        }
        if (s.Discrimination < 0)
            s.Flags << QStringLiteral("negative discrimination: check the key");
        if (s.Facility <= FacilityMargin)
            s.Flags << QStringLiteral("nearly nobody right: check the key");
        else if (s.Facility >= 1 - FacilityMargin)
            s.Flags << QStringLiteral("nearly everybody right: too easy to tell");
        stats.Items << s;
    }
    return stats;
}
