// Feeds arbitrary bytes to the GIFT reader of pollaris-admin project import. Whatever it takes
// must become an exam that packs and reads back with the same questions.
#include "ImportBuilder.h"
#include "ImportGift.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The HTML of "[html]" texts is read with QTextDocument, which needs fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_import_gift";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const TImportResult result = ReadGiftBank(QStringLiteral("bank.gift"), bytes, {}, {});
        if (result.Questions.isEmpty())
            return 0;
        const auto exam = BuildImportedExam(QStringLiteral("bank"), result.Questions, true, {});
        TExamTreeBase again(false);
        again.LoadFromStreamZip(exam->SaveToStreamZip());
        if (again.DocumentCount() != result.Questions.size())
            __builtin_trap();
    } catch (const EPollarisError&) {
    }
    return 0;
}
