// pollaris-admin project import: a GIFT bank of 1,000 questions (choice, true/false, multiple
// answers and matching in ten categories) read, made an exam and packed, against building and
// packing the same exam from its JSON form (project build), the other way an exam is made.
#include "BenchReport.h"
#include "ExamJson.h"
#include "ImportBuilder.h"
#include "ImportGift.h"

#include <QGuiApplication>

namespace {

// Builds the same 1,000-question GIFT text on every call: ten categories of 100 questions each.
// Within each block of ten, positions 7, 8 and 9 are true/false, multiple-answer and matching, and
// the other seven are single-choice, so the bank holds 700 choice questions and 100 of each other
// kind.
QByteArray GiftBank()
{
    QString bank;
    for (int q = 0; q < 1000; ++q) {
        // A category line opens every hundredth question (q = 0, 100, …, 900), numbered 1 to 10 by
        // q / 100 + 1.
        if (q % 100 == 0)
            bank += QStringLiteral("$CATEGORY: $course$/top/Bank/Category %1\n\n").arg(q / 100 + 1);
        const QString name = QStringLiteral("::Question %1::").arg(q + 1);
        switch (q % 10) {
        case 7:
            bank += name + QStringLiteral("Statement number %1 about the Caspian Sea is true.{T}")
                               .arg(q);
            break;
        case 8:
            bank += name + QStringLiteral("Which of these are prime (%1)? {~%50%2 ~%50%3 ~%-50%4 "
                                          "~%-50%9}")
                               .arg(q);
            break;
        case 9:
            bank += name + QStringLiteral("Match each capital to its country (%1). {=Baku -> "
                                          "Azerbaijan =Ankara -> Türkiye =Tbilisi -> Georgia = "
                                          "-> Armenia}")
                               .arg(q);
            break;
        default:
            // The text holds %1 twice, and arg replaces every occurrence of the lowest
            // placeholder, so question 42 reads "question 42" and "right answer 42".
            bank += name + QStringLiteral("What is the answer to question %1, which is long "
                                          "enough to wrap over more than one line of the page? "
                                          "{=right answer %1 ~wrong answer one ~wrong answer two "
                                          "~wrong answer three #feedback}")
                               .arg(q);
        }
        // A blank line ends each question, which GIFT needs to tell one question from the next.
        bank += QStringLiteral("\n\n");
    }
    // Returned as UTF-8 bytes because the bank carries non-ASCII text such as "Türkiye".
    return bank.toUtf8();
}

// Each iteration runs the whole import: parse, build the exam and pack it. It ends in the same
// SaveToStreamZip as BM_BuildFromJson1000, so the two differ only in how the exam is made.
void BM_ImportGift1000(benchmark::State& state)
{
    // The bank text is built once, outside the timed loop.
    const QByteArray bank = GiftBank();
    for (auto _ : state) {
        const TImportResult result = ReadGiftBank(QStringLiteral("bank.gift"), bank, {}, {});
        const auto exam = BuildImportedExam(QStringLiteral("bank"), result.Questions, true, {});
        benchmark::DoNotOptimize(exam->SaveToStreamZip());
    }
}

void BM_BuildFromJson1000(benchmark::State& state)
{
    // The JSON comes from the imported exam itself, so both benchmarks pack the same exam; only
    // ProjectFromJson and the pack are timed here.
    const TImportResult result = ReadGiftBank(QStringLiteral("bank.gift"), GiftBank(), {}, {});
    const QJsonObject json =
        TExamJson::ProjectToJson(*BuildImportedExam(QStringLiteral("bank"), result.Questions,
                                                    true, {}));
    for (auto _ : state) {
        const auto exam = TExamJson::ProjectFromJson(json);
        benchmark::DoNotOptimize(exam->SaveToStreamZip());
    }
}

} // namespace

// Without UseRealTime, CPU time drives these runs; both stay in the process and wait on nothing.
BENCHMARK(BM_ImportGift1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFromJson1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv); // the HTML reader of the import needs fonts
    // Reports the import's time against the JSON build's as a ratio.
    return RunWithRatios(argc, argv, {{"BM_ImportGift1000", "BM_BuildFromJson1000", 0}});
}
