// Painting the answer panel of an 11 x 20 grid and the page selector of 30 pages into a
// 1920 x 1080 image, against a bare white fill of the same image. Target: under 4 ms each (a
// quarter of a 60 Hz frame); the ratios show what the painters cost beyond touching every pixel.
#include "AnswerPanel.h"
#include "BenchReport.h"
#include "ExamTree.h"
#include "PageSelectorPainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

const QRectF View(0, 0, 1920, 1080);

QImage& Target()
{
    static QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    return image;
}

void BM_BareFill(benchmark::State& state)
{
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.fillRect(View, Qt::white);
    }
}

void BM_AnswerPanel11x20(benchmark::State& state)
{
    TExamTreeBase tree(true);
    auto& document = tree.AddNew<TExamContainer>().AddNew<TExamDocument>();
    TDocumentRecord record;
    record.QuestionType = qtMatching;
    record.AnswerType = atAlphabet;
    record.DescriptionForm = dfHorizontal;
    record.NumberOfVariants = 11;
    record.NumberOfBloks = 20;
    for (int b = 0; b < 20; ++b) // some cells chosen, as in a half-answered question
        record.TrueAnswer += b % 2 ? QStringLiteral("A   E     K") : QStringLiteral(" B  E      ");
    document.AssignRecord(record);
    TRenderViewState view;
    view.HoveredCell = 7;
    for (auto _ : state) {
        QPainter painter(&Target());
        PaintAnswerPanel(painter, View, {}, document, view);
    }
}

void BM_PageSelector30(benchmark::State& state)
{
    TExamDocument document;
    for (int i = 0; i < 30; ++i)
        document.Body().AddPage(std::make_unique<TPage>());
    TRenderViewState view;
    view.HoveredPage = 12;
    for (auto _ : state) {
        QPainter painter(&Target());
        PaintPageSelector(painter, View, {}, document, view);
    }
}

} // namespace

BENCHMARK(BM_BareFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerPanel11x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSelector30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts need a GUI application, not a screen
    QGuiApplication app(argc, argv);
    return RunWithRatios(
        argc, argv,
        {{"BM_AnswerPanel11x20", "BM_BareFill", 0}, {"BM_PageSelector30", "BM_BareFill", 0}});
}
