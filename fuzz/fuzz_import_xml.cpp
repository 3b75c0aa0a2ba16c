// Feeds arbitrary bytes to the XML readers of pollaris-admin project import: as a Moodle XML
// bank, and as a QTI item or test file in a package folder of its own. Whatever they take must
// become an exam that packs.
#include "ImportBuilder.h"
#include "ImportMoodleXml.h"
#include "ImportQti.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir* Folder()
{
    static QTemporaryDir folder;
    return &folder;
}

void Build(const TImportResult& result)
{
    if (!result.Questions.isEmpty())
        BuildImportedExam(QStringLiteral("bank"), result.Questions, true, {})->SaveToStreamZip();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_import_xml";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        Build(ReadMoodleXmlBank(QStringLiteral("quiz.xml"), bytes, {}));
    } catch (const EPollarisError&) {
    }
    const QString item = Folder()->filePath(QStringLiteral("item.xml"));
    QFile file(item);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return 0;
    file.close();
    try {
        Build(ReadQtiBank(item));
    } catch (const EPollarisError&) {
    }
    return 0;
}
