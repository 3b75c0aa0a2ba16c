#include "StationTexts.h"

#include <array>

QString TranslateFormat(TStationText entry, const QString& value)
{
    return FillFormat(Translate(entry), value);
}

QString FillFormat(QString text, const QString& value)
{
    for (const QLatin1StringView mark : {QLatin1StringView("%s"), QLatin1StringView("%d")}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0)
            return text.replace(at, mark.size(), value);
    }
    return text;
}

QString TranslateFormat(TStationText entry, qint64 value)
{
    return TranslateFormat(entry, QString::number(value));
}

QString Translate(TStationOwnText text)
{
    using TRow = std::array<const char16_t*, LanguageCount>;
    // Columns: English, Azerbaijani, Russian, Turkish.
    static const TRow texts[] = {
        {u"Checking the number, please wait...", u"Nömrə yoxlanılır, zəhmət olmasa gözləyin...",
         u"Номер проверяется, подождите...", u"Numara kontrol ediliyor, lütfen bekleyin..."},
        {u"Seconds until the next check of your entry",
         u"Girişinizin növbəti yoxlanmasına qalan saniyələr",
         u"Секунд до следующей проверки вашего допуска",
         u"Girişinizin bir sonraki kontrolüne kalan saniye"},
        {u"Yes", u"Bəli", u"Да", u"Evet"},
        {u"No", u"Xeyr", u"Нет", u"Hayır"},
        {u"The server settings file was not found: %s",
         u"Server parametrləri faylı tapılmadı: %s", u"Файл настроек сервера не найден: %s",
         u"Sunucu ayarları dosyası bulunamadı: %s"},
        {u"The server settings file names no database: %s",
         u"Server parametrləri faylında verilənlər bazasının adı yoxdur: %s",
         u"В файле настроек сервера не указана база данных: %s",
         u"Sunucu ayarları dosyasında veritabanı adı yok: %s"},
        {u"This ticket is already in use under other initials! To go on with your exam, enter "
         u"the initials you gave when you first applied with this ticket.",
         u"Bu bilet artıq başqa inisiallarla istifadə olunur! İmtahanınızı davam etdirmək üçün bu "
         u"biletlə ilk dəfə müraciət edərkən yazdığınız inisialları daxil edin.",
         u"Этот билет уже используется с другими инициалами! Чтобы продолжить экзамен, введите "
         u"инициалы, которые вы указали, когда впервые подали заявку с этим билетом.",
         u"Bu bilet zaten başka kimlik bilgileriyle kullanılıyor! Sınavınıza devam etmek için bu "
         u"biletle ilk başvurduğunuzda girdiğiniz kimlik bilgilerini girin."},
        {u"Recorded and reported to the organizer: leaving this window, a display added or "
         u"removed, a restart of the station, a change of the computer's clock, a virtual "
         u"machine and a second Pollaris.",
         u"Qeydə alınır və təşkilatçıya bildirilir: bu pəncərədən çıxmaq, ekranın qoşulması və "
         u"ya ayrılması, stansiyanın yenidən başladılması, kompüter saatının dəyişdirilməsi, "
         u"virtual maşın və ikinci Pollaris.",
         u"Записывается и сообщается организатору: уход из этого окна, подключение или "
         u"отключение экрана, перезапуск станции, изменение часов компьютера, виртуальная "
         u"машина и второй запуск Pollaris.",
         u"Kaydedilir ve organizatöre bildirilir: bu pencereden çıkmak, ekran eklenmesi veya "
         u"çıkarılması, istasyonun yeniden başlatılması, bilgisayar saatinin değiştirilmesi, "
         u"sanal makine ve ikinci bir Pollaris."},
        {u"Pollaris is already running on this computer.", u"Pollaris bu kompüterdə artıq işləyir.",
         u"Pollaris уже запущен на этом компьютере.", u"Pollaris bu bilgisayarda zaten çalışıyor."},
        {u"This application was made on another computer. Please ask the exam organizer to "
         u"decline it, then apply again.",
         u"Bu müraciət başqa kompüterdə edilib. Zəhmət olmasa, imtahan təşkilatçısından onu "
         u"rədd etməsini xahiş edin, sonra yenidən müraciət edin.",
         u"Эта заявка подана с другого компьютера. Попросите организатора экзамена отклонить "
         u"её и подайте заявку снова.",
         u"Bu başvuru başka bir bilgisayardan yapıldı. Lütfen sınav organizatöründen onu "
         u"reddetmesini isteyin, sonra yeniden başvurun."},
        {u"Too many wrong numbers were entered from this place, so the server does not take "
         u"any for a few minutes. Please wait, then enter your number again; the exam organizer "
         u"can see this refusal.",
         u"Bu yerdən çoxlu yanlış nömrə daxil edildiyi üçün server bir neçə dəqiqə heç bir "
         u"nömrəni qəbul etmir. Zəhmət olmasa gözləyin, sonra nömrənizi yenidən daxil edin; "
         u"imtahan təşkilatçısı bu imtinanı görür.",
         u"Отсюда введено слишком много неверных номеров, поэтому сервер несколько минут не "
         u"принимает никаких номеров. Подождите, затем введите свой номер снова; организатор "
         u"экзамена видит этот отказ.",
         u"Buradan çok fazla yanlış numara girildiği için sunucu birkaç dakika hiçbir numarayı "
         u"kabul etmiyor. Lütfen bekleyin, sonra numaranızı yeniden girin; sınav organizatörü "
         u"bu reddi görüyor."},
        {u"Your answers were stored by the server at %s.",
         u"Cavablarınız server tərəfindən %s vaxtında saxlanıldı.",
         u"Ваши ответы сохранены сервером в %s.",
         u"Cevaplarınız sunucu tarafından %s saatinde kaydedildi."},
        {u"Your receipt (keep it: the organizer can check it against your stored answers): %s",
         u"Qəbziniz (saxlayın: təşkilatçı onu saxlanılmış cavablarınızla yoxlaya bilər): %s",
         u"Ваша квитанция (сохраните её: организатор может сверить её с сохранёнными "
         u"ответами): %s",
         u"Makbuzunuz (saklayın: organizatör onu kayıtlı cevaplarınızla karşılaştırabilir): %s"},
        {u"This exam cannot be opened on this station. Please ask the exam organizer to "
         u"publish it again.",
         u"Bu imtahan bu stansiyada açıla bilmir. Zəhmət olmasa, imtahan təşkilatçısından onu "
         u"yenidən dərc etməsini xahiş edin.",
         u"Этот экзамен нельзя открыть на этой станции. Попросите организатора экзамена "
         u"опубликовать его заново.",
         u"Bu sınav bu istasyonda açılamıyor. Lütfen sınav organizatöründen onu yeniden "
         u"yayımlamasını isteyin."},
    };
    return QString::fromUtf16(texts[text][InterfaceLanguage()]);
}
