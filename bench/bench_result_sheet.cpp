// The result sheet of 500 questions in 10 subjects, measured and painted 1920 pixels wide, as
// the finish card shows it, against a bare white fill of the same image. Target: 16 ms in all
// (one 60 Hz frame); the ratio shows what the sheet costs beyond touching every pixel.
#include "BenchReport.h"
#include "ExamTree.h"
#include "RenderViewState.h"
#include "ResultSheet.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int Width = 1920;

TExamTreeBase& Exam()
{
    static TExamTreeBase* tree = [] {
        auto* exam = new TExamTreeBase(true);
        exam->SetName(QStringLiteral("Final exam"));
        const QString answers[3] = {QStringLiteral("  C  "), QStringLiteral("A    "),
                                    QStringLiteral("     ")};
        for (int s = 0; s < 10; ++s) {
            auto& subject = exam->AddNew<TExamContainer>();
            subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
            for (int q = 0; q < 50; ++q) {
                TDocumentRecord record;
                record.QuestionType = qtChoice;
                record.AnswerType = atAlphabet;
                record.DescriptionForm = dfHorizontal;
                record.TrueAnswer = QStringLiteral("  C  ");
                record.ExaminerAnswer = answers[q % 3];
                record.Ready = true;
                auto& doc = subject.AddNew<TExamDocument>();
                doc.SetName(QString::number(q + 1));
                doc.AssignRecord(record);
            }
        }
        return exam;
    }();
    return *tree;
}

int SheetHeight()
{
    return qRound(GetResultHeight(nullptr, QRectF(0, 0, Width, 0), Exam(), 0, 1));
}

QImage& Target()
{
    static QImage image(Width, SheetHeight(), QImage::Format_ARGB32_Premultiplied);
    return image;
}

void BM_BareFill(benchmark::State& state)
{
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.fillRect(Target().rect(), Qt::white);
    }
}

void BM_ResultSheet500(benchmark::State& state)
{
    TRenderViewState view;
    for (auto _ : state) {
        const qreal height = GetResultHeight(nullptr, QRectF(0, 0, Width, 0), Exam(), 0, 1);
        QPainter painter(&Target());
        PaintResultSheet(painter, QRectF(0, 0, Width, height), {}, Exam(), 0, view);
    }
    state.counters["height"] = SheetHeight();
}

} // namespace

BENCHMARK(BM_BareFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultSheet500)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts need a GUI application, not a screen
    QGuiApplication app(argc, argv);
    return RunWithRatios(argc, argv, {{"BM_ResultSheet500", "BM_BareFill", 0}});
}
