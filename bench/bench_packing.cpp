// Load and save of exam projects against the bare codec on the same bytes, and the peak memory
// of a load. Targets: load of the media-heavy project at most 1.15 x bare inflate, save at most
// 1.15 x bare deflate at level 1, peak memory of a load at most packed + 1.5 x uncompressed.
#include "BenchReport.h"
#include "ExamTree.h"
#include "ZlibCodec.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <atomic>
#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>

// ---------------------------------------------------------------------------------------------
// Heap accounting: every allocation of the process passes through here while LoadPeakMemory
// runs, so the peak of a load is measured, not estimated; the timed benchmarks run without it.

extern "C" {
// The glibc allocator's own entry points, so the replacements below can reach the real allocator
// without calling themselves.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
// Net usable bytes allocated minus freed, changed only while accounting is on. Its absolute value
// is meaningless, so LoadPeakMemory reads only differences from a starting point.
std::atomic<qint64> gHeapNow{0};
std::atomic<qint64> gHeapPeak{0};
// When off, each replacement costs one relaxed load besides the libc call, so the timed benchmarks
// are left almost untouched.
std::atomic<bool> gAccounting{false};

bool Accounting()
{
    return gAccounting.load(std::memory_order_relaxed);
}

// Adds delta, then raises the peak if the new total exceeds it. A failed compare_exchange_weak
// reloads peak, so the loop ends once peak is at least now, even if another thread raised it
// meanwhile.
void Account(qint64 delta)
{
    const qint64 now = gHeapNow.fetch_add(delta) + delta;
    qint64 peak = gHeapPeak.load();
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now)) {
    }
}
} // namespace

extern "C" {
// Counts malloc_usable_size rather than the requested size, so free later subtracts the same
// amount: if malloc(10) yields a block of 24 usable bytes, both sides use 24.
void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    if (p && Accounting())
        Account(qint64(malloc_usable_size(p)));
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    if (p && Accounting())
        Account(qint64(malloc_usable_size(p)));
    return p;
}
// The old block's size is read before the call, because realloc may free it. Example: growing a
// block of 24 usable bytes into one of 104 adds 80. A failed realloc with a nonzero size leaves
// the old block alive, so nothing is counted; a null result for size 0 is counted as a free.
void* realloc(void* old, size_t size)
{
    if (!Accounting())
        return __libc_realloc(old, size);
    const qint64 before = old ? qint64(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, size);
    if (p)
        Account(qint64(malloc_usable_size(p)) - before);
    else if (size == 0)
        Account(-before);
    return p;
}
// The size is read before __libc_free, since it cannot be read once the block is gone.
void free(void* p)
{
    if (p && Accounting())
        Account(-qint64(malloc_usable_size(p)));
    __libc_free(p);
}
// Returns the error code instead of setting errno, and leaves *out untouched on failure.
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return 12; // ENOMEM
    if (Accounting())
        Account(qint64(malloc_usable_size(p)));
    *out = p;
    return 0;
}
void* aligned_alloc(size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    if (p && Accounting())
        Account(qint64(malloc_usable_size(p)));
    return p;
}
// Routed through aligned_alloc, so each block is counted exactly once.
void* memalign(size_t alignment, size_t size)
{
    return aligned_alloc(alignment, size);
}
}

// ---------------------------------------------------------------------------------------------
// The two projects

namespace {

// Joins words drawn from a vocabulary in Latin, Cyrillic and Azerbaijani scripts, so the text
// carries multibyte UTF-8. With a seeded generator the output repeats from run to run.
QString Sentence(QRandomGenerator& random, int words)
{
    static const QStringList vocabulary = {
        "exam",    "question", "answer", "Sual",   "cavab", "imtahan", "вопрос", "ответ",
        "экзамен", "soru",     "yanıt",  "sınav",  "the",   "of",      "və",     "и",
        "ve",      "ğüşıöçə",  "number", "choose", "which", "formula", "x²+y²",  "1024"};
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += u' ';
        text += vocabulary[int(random.bounded(vocabulary.size()))];
    }
    return text;
}

// Every question gets the same settings and key; only the name, its number, differs.
TExamDocument& AddQuestion(TExamContainer& subject, int number)
{
    auto& doc = subject.AddNew<TExamDocument>();
    doc.SetName(QString::number(number));
    doc.SetQuestionType(qtChoice);
    doc.SetAnswerType(atAlphabet);
    doc.SetDescriptionForm(dfHorizontal);
    doc.SetKey("  C  ");
    return doc;
}

// Four subjects of 50 questions, each with one 100 KiB image of random bytes: 200 images,
// 20,480,000 bytes that deflate can hardly shrink. Seed 7 gives the same bytes on every run.
std::unique_ptr<TExamTreeBase> MediaHeavyTree()
{
    QRandomGenerator random(7);
    auto tree = std::make_unique<TExamTreeBase>(true);
    for (int s = 0; s < 4; ++s) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(QStringLiteral("Subject %1").arg(s + 1));
        for (int q = 0; q < 50; ++q) {
            auto& doc = AddQuestion(subject, q + 1);
            auto& page = doc.Body().AddPage(std::make_unique<TPage>());
            page.SetPageType(ptSingleImage);
            // Photographs and scans arrive compressed already: their bytes look random.
            QByteArray image(100 * 1024, Qt::Uninitialized);
            // fillRange counts quint32 words, so 102,400 / 4 = 25,600 words fill the image
            // exactly.
            random.fillRange(reinterpret_cast<quint32*>(image.data()), image.size() / 4);
            auto item = std::make_unique<TImageItem>();
            item->SetContent(image);
            page.AddItem(std::move(item));
        }
    }
    return tree;
}

// Ten subjects of 300 questions, 3,000 in all. Each has an 8-word header, a 5-word footer and
// three 30-word items: 103 words per question, about 309,000 words of compressible text.
std::unique_ptr<TExamTreeBase> TextHeavyTree()
{
    QRandomGenerator random(11);
    auto tree = std::make_unique<TExamTreeBase>(true);
    for (int s = 0; s < 10; ++s) {
        auto& subject = tree->AddNew<TExamContainer>();
        subject.SetName(QStringLiteral("Fənn %1").arg(s + 1));
        for (int q = 0; q < 300; ++q) {
            auto& doc = AddQuestion(subject, q + 1);
            doc.Header().TextItem().SetText(Sentence(random, 8));
            doc.Footer().TextItem().SetText(Sentence(random, 5));
            auto& page = doc.Body().AddPage(std::make_unique<TPage>());
            for (int i = 0; i < 3; ++i) {
                auto text = std::make_unique<TTextItem>();
                text->SetText(Sentence(random, 30));
                // Item i spans y from i*100 to i*100+90 (for i = 2, 200 to 290), leaving 10 units
                // between items.
                text->SetBounds({0, float(i * 100), 800, float(i * 100 + 90)});
                page.AddItem(std::move(text));
            }
        }
    }
    return tree;
}

// Holds a tree with its uncompressed stream (Plain) and its packed form (Packed), both made once
// in the constructor. Plain feeds the deflate baselines and is the byte count for every
// throughput; Packed feeds load and inflate.
struct TProject
{
    std::unique_ptr<TExamTreeBase> Tree;
    QByteArray Plain;
    QByteArray Packed;

    explicit TProject(std::unique_ptr<TExamTreeBase> tree) : Tree(std::move(tree))
    {
        QBuffer buffer(&Plain);
        buffer.open(QIODevice::WriteOnly);
        Tree->WriteToStream(buffer);
        Packed = Tree->SaveToStreamZip();
    }
};

// A function-local static, so each project is built once. PROJECT_BENCHMARKS calls project() while
// registering, which builds both projects before main and outside any accounting.
TProject& Media()
{
    static TProject project(MediaHeavyTree());
    return project;
}

TProject& Text()
{
    static TProject project(TextHeavyTree());
    return project;
}

// ---------------------------------------------------------------------------------------------

// The load alone: freeing the tree it made is left out of the time.
void Load(benchmark::State& state, TProject& project)
{
    for (auto _ : state) {
        // A fresh tree on each pass, so every load starts from empty.
        auto tree = std::make_unique<TExamTreeBase>();
        tree->LoadFromStreamZip(project.Packed);
        benchmark::DoNotOptimize(tree->NodeCount());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    // Every benchmark reports throughput in uncompressed bytes, so load, save and the codecs
    // compare rate for rate.
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

void Save(benchmark::State& state, TProject& project)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(project.Tree->SaveToStreamZip());
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

void InflateZlib(benchmark::State& state, TProject& project)
{
    // Allocated once and reused, so no allocation falls inside the time. size is reset on each
    // pass, because uncompress overwrites it with the count it wrote.
    QByteArray out(project.Plain.size(), Qt::Uninitialized);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(project.Packed.constData()),
                   uLong(project.Packed.size()));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

void InflateLibdeflate(benchmark::State& state, TProject& project)
{
    // The decompressor is made once, outside the loop; the call stores the bytes it produced in
    // size.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    QByteArray out(project.Plain.size(), Qt::Uninitialized);
    for (auto _ : state) {
        size_t size = 0;
        libdeflate_zlib_decompress(d, project.Packed.constData(), size_t(project.Packed.size()),
                                   out.data(), size_t(out.size()), &size);
        benchmark::DoNotOptimize(size);
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

void DeflateZlib(benchmark::State& state, TProject& project)
{
    // compressBound gives the worst-case output size for Plain, so compress2 at level 1 always has
    // room.
    QByteArray out(qsizetype(compressBound(uLong(project.Plain.size()))), Qt::Uninitialized);
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(project.Plain.constData()),
                  uLong(project.Plain.size()), 1);
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

void DeflateLibdeflate(benchmark::State& state, TProject& project)
{
    // Timed through ZDeflate itself, so anything it allocates on each call is in the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(ZDeflate(project.Plain));
    state.SetBytesProcessed(state.iterations() * project.Plain.size());
}

// Peak heap above what was live before the load, with the packed input counted in.
void LoadPeakMemory(benchmark::State& state, TProject& project)
{
    // These keep the last iteration's values; the benchmark is registered with Iterations(1), so
    // there is only one.
    double ratio = 0;
    double transient = 0;
    gAccounting = true;
    for (auto _ : state) {
        // The packed input is already live in before, and resetting the peak to before makes
        // gHeapPeak - before the load's own high-water mark.
        const qint64 before = gHeapNow.load();
        gHeapPeak.store(before);
        qint64 treeBytes = 0;
        {
            TExamTreeBase tree;
            tree.LoadFromStreamZip(project.Packed);
            // Read while the tree is still alive, so treeBytes is what the loaded tree keeps.
            treeBytes = gHeapNow.load() - before;
        }
        const qint64 peak = gHeapPeak.load() - before;
        // The numerator adds Packed back, because the input was allocated before the baseline. The
        // denominator is the budget, so 1 or less meets it. Example: packed 20 MB, plain 20 MB,
        // peak 25 MB gives (25 + 20) / (20 + 30) = 0.9.
        ratio = double(peak + project.Packed.size()) /
                (double(project.Packed.size()) + 1.5 * double(project.Plain.size()));
        // What the load needs beyond the loaded tree itself: the reader's own overhead.
        transient = double(peak - treeBytes) / 1e6;
    }
    // Switched off before the counters are written, so their allocations are left out.
    gAccounting = false;
    state.counters["peak_vs_budget"] = ratio;
    state.counters["beyond_tree_MB"] = transient;
    state.counters["uncompressed_MB"] = double(project.Plain.size()) / 1e6;
    state.counters["packed_MB"] = double(project.Packed.size()) / 1e6;
}

// Registers seven benchmarks per project, named like "Load/media"; main's ratios refer to these
// names.
#define PROJECT_BENCHMARKS(Name, project)                                                          \
    BENCHMARK_CAPTURE(Load, Name, project())->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(InflateZlib, Name, project())->Unit(benchmark::kMillisecond);                \
    BENCHMARK_CAPTURE(InflateLibdeflate, Name, project())->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(Save, Name, project())->Unit(benchmark::kMillisecond);                       \
    BENCHMARK_CAPTURE(DeflateZlib, Name, project())->Unit(benchmark::kMillisecond);                \
    BENCHMARK_CAPTURE(DeflateLibdeflate, Name, project())->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(LoadPeakMemory, Name, project())->Iterations(1);

PROJECT_BENCHMARKS(media, Media)
PROJECT_BENCHMARKS(text, Text)

} // namespace

int main(int argc, char** argv)
{
    // Each pair compares the first benchmark with the second. The two 1.15 entries carry the
    // targets named at the top of the file.
    return RunWithRatios(argc, argv,
                         {{"Load/media", "InflateZlib/media", 1.15},
                          {"Load/media", "InflateLibdeflate/media", 0},
                          {"Save/media", "DeflateLibdeflate/media", 1.15},
                          {"Save/media", "DeflateZlib/media", 0},
                          {"InflateLibdeflate/media", "InflateZlib/media", 0},
                          {"DeflateLibdeflate/media", "DeflateZlib/media", 0},
                          {"Load/text", "InflateZlib/text", 0},
                          {"Save/text", "DeflateLibdeflate/text", 0}});
}
