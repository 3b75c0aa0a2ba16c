#include "UpdaterTexts.h"

#include "TextTable.h"

#include <array>

namespace {

constexpr std::array<TTextRow, UpdaterTextCount> UpdaterTexts{{
    {u"Updater {Pollaris}", u"Yeniləyici {Pollaris}", u"Обновление {Pollaris}",
     u"Güncelleme {Pollaris}"},
    {u"Downloading...", u"Endirilir...", u"Загрузка...", u"İndiriliyor..."},
    {u"Abort", u"İmtina", u"Прервать", u"İptal et"},
    {u"You have the latest version of the program installed!",
     u"Proqramın ən son versiyası quraşdırılıb!", u"У вас установлена последняя версия программы!",
     u"Programın en son sürümü yüklü!"},
    {u"Close all open {Veltrano} programs to update!",
     u"Yeniləmək üçün bütün açıq {Veltrano} proqramlarını bağlayın!",
     u"Закройте все открытые программы {Veltrano} для обновления!",
     u"Güncellemek için tüm açık {Veltrano} programlarını kapatın!"},
    {u"The update could not be installed. The installed version of the program is kept.",
     u"Yeniləmə quraşdırıla bilmədi. Proqramın quraşdırılmış versiyası saxlanıldı.",
     u"Не удалось установить обновление. Установленная версия программы сохранена.",
     u"Güncelleme yüklenemedi. Programın yüklü sürümü korundu."},
}};

} // namespace

QString UpdaterText(qint32 entry, qint32 language)
{
    return TableText(UpdaterTexts, entry, language, LanguageEnglish);
}
