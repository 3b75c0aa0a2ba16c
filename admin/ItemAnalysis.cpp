/*
 * Gathers exam results one scorer at a time and turns them into exam statistics: the score
 * distribution, reliability alpha, and per question its facility, discrimination, upper-lower
 * index and the count of each mark. Add keeps running sums shifted by the first record's values,
 * plus one bit per question and examinee for right answers; Result computes everything from these.
 * The first Add fixes the list of questions, and questions past it in later records are ignored.
 * Figures that cannot be computed, such as with too few examinees, are NaN, which StatsNumber
 * prints as "-".
 */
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

QList<TScoreBin> Histogram(const std::vector<double>& scores, double maxScore)
{
    // The top covers the maximum score, any score above it and at least 1.
    const double top = std::max(
        {maxScore, scores.empty() ? 0.0 : *std::max_element(scores.begin(), scores.end()), 1.0});
    // Whole points while there are few, else a round width that gives at most a dozen bins.
    const bool wholePoints = top <= 20 && top == std::floor(top);
    double width = 1;
    if (!wholePoints) {
        // For a top of 37, widths 1 and 2 need 37 and 19 bins, and 5 needs 8. The bins are then
        // 0–5, 5–10 and so on up to 35–37.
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
        // The 1e-9 keeps a score exactly on a bin edge from falling into the lower bin through
        // rounding. The clamp puts a score equal to top, such as 40 / 5 = 8, into the last bin and
        // a negative score into the first.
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

// count is the number of values added before this one, so the first value becomes the shift.
// Shifting keeps Squares - Sum²/n from losing precision when the values are large and close
// together.
void TItemAnalysis::TSums::Add(double value, size_t count)
{
    if (count == 0)
        First = value;
    const double shifted = value - First;
    Sum += shifted;
    Squares += shifted * shifted;
}

double TItemAnalysis::TSums::Variance(size_t count) const
{
    if (count == 0)
        return NaN;
    const double n = double(count);
    // The clamp at 0 absorbs a slightly negative result from rounding.
    return std::max(0.0, (Squares - Sum * Sum / n) / n);
}

void TItemAnalysis::Add(const TResultScorer& scorer)
{
    const std::vector<TExamDocument*>& questions = scorer.ProjectQuestions();
    if (fScores.empty() && fItems.empty()) {
        fMaxScore = scorer.MaxScore();
        for (size_t number = 0; number < questions.size(); ++number) {
            const TExamDocument& doc = *questions[number];
            TItem item;
            item.Stats.Number = int(number) + 1;
            const auto* subject = doc.Parent();
            item.Stats.Subject = subject && subject != &scorer.Tree() ? subject->Name() : QString();
            item.Stats.Name = scorer.ProjectName(number);
            item.Stats.Key = doc.CompactTrueAnswer();
            item.Stats.Variants = doc.NumberOfVariants();
            item.Stats.Blocks = doc.NumberOfBloks();
            item.Chosen.assign(size_t(item.Stats.Blocks) * size_t(item.Stats.Variants), 0);
            fItems.push_back(std::move(item));
        }
        // One 64-bit word holds the right-or-wrong bits of 64 questions, so 70 questions take 2
        // words per examinee.
        fWords = (fItems.size() + 63) / 64;
    }
    const size_t n = fScores.size();
    const size_t count = std::min(questions.size(), fItems.size());
    fRecordScores.resize(count);
    fRights.resize(fRights.size() + fWords, 0);
    // The row of this examinee, who is number n since fScores has not grown yet.
    quint64* rights = fRights.data() + n * fWords;
    double sum = 0;
    for (size_t index = 0; index < count; ++index) {
        const TResultScorer::TOutcome& outcome = scorer.Outcome(index);
        TItem& item = fItems[index];
        const double score = outcome.Score;
        const bool right = outcome.Result == u'+';
        fRecordScores[index] = score;
        sum += score;
        item.Stats.Correct += right;
        if (right)
            rights[index / 64] |= quint64(1) << (index % 64);
        if (outcome.Blank)
            ++item.Stats.Unanswered;
        const int variants = item.Stats.Variants;
        if (variants == 0)
            continue;
        const qsizetype cells = qsizetype(variants) * item.Stats.Blocks;
        // Marks are flat indices, block times Variants plus variant, which Result later slices
        // back into one list per block. Counting stops at the first index outside the grid.
        for (const qsizetype at : *outcome.Marks) {
            if (at >= cells)
                break;
            ++item.Chosen[size_t(at)];
        }
    }
    // A second pass is needed because the rest score, the record's total minus this question,
    // requires the whole total first.
    for (size_t index = 0; index < count; ++index) {
        TItem& item = fItems[index];
        const double score = fRecordScores[index];
        const double right = (rights[index / 64] >> (index % 64)) & 1 ? 1 : 0;
        const double rest = sum - score;
        item.Score.Add(score, n);
        item.Right.Add(right, n);
        item.Rest.Add(rest, n);
        // The cross product uses the same shifts as Right and Rest, so Result's sxy correction
        // yields the true co-deviation.
        item.RightRest += (right - item.Right.First) * (rest - item.Rest.First);
    }
    // Alpha uses these sums of question scores, while the mean, median and histogram use
    // scorer.Score().
    fItemSums.Add(sum, n);
    fScores.push_back(scorer.Score());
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
    // Four scores 2, 4, 6, 9 give a median of (4 + 6) / 2 = 5.
    stats.Median = n == 0       ? NaN
                   : n % 2 == 1 ? sorted[n / 2]
                                : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    // The sample standard deviation, with n - 1, so a single examinee gives NaN.
    stats.StandardDeviation =
        n < 2 ? NaN : std::sqrt(Variance(fScores) * double(n) / double(n - 1));
    stats.Histogram = Histogram(fScores, fMaxScore);

    // Reliability: alpha over the question scores against their sum.
    const double totalVariance = fItemSums.Variance(n);
    double itemVariances = 0;
    for (const TItem& item : fItems)
        itemVariances += item.Score.Variance(n);
    const double k = double(fItems.size());
    // Both variances divide by n, so the ratio matches the usual formula. With k = 10, question
    // variances summing to 4 and a total variance of 16, alpha is 10/9 × 0.75 ≈ 0.83.
    stats.Alpha = k < 2 || n < 2 || !(totalVariance > 0)
                      ? NaN
                      : k / (k - 1) * (1 - itemVariances / totalVariance);

    // The best and the weakest 27 % by score, for the upper-lower index.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Ascending by score; the stable sort keeps ties in record order, so that order decides which
    // tied examinees fall into a group.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return fScores[a] < fScores[b]; });
    // 30 examinees give groups of lround(8.1) = 8, and a single examinee gives 0, which leaves
    // UpperLower NaN.
    const size_t group = size_t(std::lround(0.27 * double(n)));
    const auto rightAt = [&](size_t examinee, size_t index) {
        return int((fRights[examinee * fWords + index / 64] >> (index % 64)) & 1);
    };

    for (size_t index = 0; index < fItems.size(); ++index) {
        const TItem& item = fItems[index];
        TItemStats s = item.Stats;
        for (int block = 0; block < s.Blocks; ++block) {
            const auto from = item.Chosen.begin() + qsizetype(block) * s.Variants;
            s.Chosen << QList<int>(from, from + s.Variants);
        }
        s.Facility = n ? double(s.Correct) / double(n) : NaN;
        s.UnansweredShare = n ? double(s.Unanswered) / double(n) : NaN;
        // Right or wrong against the rest of the score, so the question does not correlate
        // with itself.
        const double nn = double(n);
        // These are n times the variances and the covariance, recovered from the shifted sums. sxx
        // is 0 when everybody or nobody got the question right, which gives NaN.
        const double sxx = item.Right.Squares - item.Right.Sum * item.Right.Sum / nn;
        const double syy = item.Rest.Squares - item.Rest.Sum * item.Rest.Sum / nn;
        const double sxy = item.RightRest - item.Right.Sum * item.Rest.Sum / nn;
        s.Discrimination = n == 0 || sxx <= 0 || syy <= 0 ? NaN : sxy / std::sqrt(sxx * syy);
        if (group > 0 && 2 * group <= n) {
            int low = 0, high = 0;
            for (size_t i = 0; i < group; ++i) {
                low += rightAt(order[i], index);
                high += rightAt(order[n - 1 - i], index);
            }
            // A group of 8 with 7 right in the upper group and 2 in the lower gives (7 - 2) / 8 =
            // 0.625.
            s.UpperLower = double(high - low) / double(group);
        } else {
            s.UpperLower = NaN;
        }
        // Comparisons with NaN are false, so a question without figures gets no flags.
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
