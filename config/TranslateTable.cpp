#include "TranslateTable.h"

#include "TextTable.h"

#include <array>

namespace {

// Columns: English, Azerbaijani, Russian, Turkish. One text a line, so each language reads down.
// clang-format off
constexpr std::array<TTextRow, TranslateEntryCount> TranslateTable{{
    /* 0 */ {u"Enter the login name of the exam organizer",
             u"İmtahan təşkilatçısının giriş adını daxil edin",
             u"Введите логин организатора экзамена",
             u"Sınav organizatörünün giriş adını girin"},
    /* 1 */ {u"Active exam password",
             u"Aktiv imtahanın şifrəsi",
             u"Пароль активного экзамена",
             u"Aktif sınavın şifresi"},
    /* 2 */ {u"Could not connect to network!",
             u"Şəbəkəyə qoşulmaq mümkün olmadı!",
             u"Не удалось подключиться к сети!",
             u"Ağa bağlanılamadı!"},
    /* 3 */ {u"Unable to connect to the server!",
             u"Serverə qoşulmaq mümkün olmadı!",
             u"Не удалось подключиться к серверу!",
             u"Sunucuya bağlanılamadı!"},
    /* 4 */ {u"Exam not found!",
             u"İmtahan tapılmadı!",
             u"Экзамен не найден!",
             u"Sınav bulunamadı!"},
    /* 5 */ {u"Organizer",
             u"Təşkilatçı",
             u"Организатор",
             u"Organizatör"},
    /* 6 */ {u"Exam",
             u"İmtahan",
             u"Экзамен",
             u"Sınav"},
    /* 7 */ {u"Password",
             u"Şifrə",
             u"Пароль",
             u"Şifre"},
    /* 8 */ {u"Start time",
             u"Başlama vaxtı",
             u"Время начала",
             u"Başlama zamanı"},
    /* 9 */ {u"End time",
             u"Bitmə vaxtı",
             u"Время окончания",
             u"Bitiş zamanı"},
    /* 10 */ {u"Choose the exam you want to give",
              u"Vermək istədiyiniz imtahanı seçin",
              u"Выберите экзамен, который хотите сдать",
              u"Girmek istediğiniz sınavı seçin"},
    /* 11 */ {u"Send an entrance exam proposal to the organizer",
              u"Təşkilatçıya imtahana giriş təklifi göndərin",
              u"Отправьте организатору заявку на участие в экзамене",
              u"Organizatöre sınava giriş başvurusu gönderin"},
    /* 12 */ {u"Enter your initials (For example your surname, name, and father's name)",
              u"İnisiallarınızı daxil edin (məsələn, soyadınızı, adınızı və ata adınızı)",
              u"Введите ваши инициалы (например, фамилию, имя и отчество)",
              u"Kimlik bilgilerinizi girin (örneğin soyadınızı, adınızı ve baba adınızı)"},
    /* 13 */ {u"Could not connect to network!",
              u"Şəbəkəyə qoşulmaq mümkün olmadı!",
              u"Не удалось подключиться к сети!",
              u"Ağa bağlanılamadı!"},
    /* 14 */ {u"Sending an entry proposal as a group student",
              u"Qrup tələbəsi kimi giriş təklifinin göndərilməsi",
              u"Отправка заявки на участие в качестве студента группы",
              u"Grup öğrencisi olarak giriş başvurusu gönderme"},
    /* 15 */ {u"Submission of an entrance exam proposal to the organizer",
              u"Təşkilatçıya imtahana giriş təklifinin təqdim edilməsi",
              u"Подача организатору заявки на участие в экзамене",
              u"Organizatöre sınava giriş başvurusunun gönderilmesi"},
    /* 16 */ {u"Enter the job number assigned to you",
              u"Sizə təyin edilmiş iş nömrəsini daxil edin",
              u"Введите присвоенный вам номер работы",
              u"Size atanan iş numarasını girin"},
    /* 17 */ {u"There is someone with these initials enrolled in the current exam!",
              u"Cari imtahanda bu inisiallarla qeydiyyatdan keçmiş şəxs artıq var!",
              u"На текущий экзамен уже записан участник с такими инициалами!",
              u"Mevcut sınava bu kimlik bilgileriyle kayıtlı biri zaten var!"},
    /* 18 */ {u"The exam organizer you have chosen has not identified the work number you entered for any student!",
              u"Seçdiyiniz imtahan təşkilatçısı daxil etdiyiniz iş nömrəsini heç bir tələbəyə təyin etməyib!",
              u"Выбранный вами организатор экзамена не назначил введённый вами номер работы ни одному студенту!",
              u"Seçtiğiniz sınav organizatörü girdiğiniz iş numarasını hiçbir öğrenciye atamamış!"},
    /* 19 */ {u"Wait for the exam organizer to confirm your entry to the exam...",
              u"İmtahan təşkilatçısının imtahana girişinizi təsdiqləməsini gözləyin...",
              u"Дождитесь, пока организатор экзамена подтвердит ваш допуск к экзамену...",
              u"Sınav organizatörünün sınava girişinizi onaylamasını bekleyin..."},
    /* 20 */ {u"The exam organizer rejected your application!",
              u"İmtahan təşkilatçısı müraciətinizi rədd etdi!",
              u"Организатор экзамена отклонил вашу заявку!",
              u"Sınav organizatörü başvurunuzu reddetti!"},
    /* 21 */ {u"The exam organizer expelled you from the exam!",
              u"İmtahan təşkilatçısı sizi imtahandan kənarlaşdırdı!",
              u"Организатор экзамена отстранил вас от экзамена!",
              u"Sınav organizatörü sizi sınavdan çıkardı!"},
    /* 22 */ {u"Uploading exam project",
              u"İmtahan layihəsi yüklənir",
              u"Загрузка экзаменационного проекта",
              u"Sınav projesi yükleniyor"},
    /* 23 */ {u"\"%s\" exam is being uploaded",
              u"\"%s\" imtahanı yüklənilir",
              u"\"%s\" экзамен загружается",
              u"\"%s\" sınavı yükleniyor"},
    /* 24 */ {u"Get ready! The exam will start shortly...",
              u"Hazır olun! İmtahan tezliklə başlayacaq...",
              u"Приготовьтесь! Экзамен скоро начнётся...",
              u"Hazır olun! Sınav birazdan başlayacak..."},
    /* 25 */ {u"Duration (min.)",
              u"Müddət (dəq.)",
              u"Длительность (мин.)",
              u"Süre (dk.)"},
    /* 26 */ {u"Exam taker: %s",
              u"İmtahan verən: %s",
              u"Сдающий экзамен: %s",
              u"Sınav veren: %s"},
    /* 27 */ {u"Remaining time: %s",
              u"Qalan vaxt: %s",
              u"Оставшееся время: %s",
              u"Kalan Süre: %s"},
    /* 28 */ {u"Exam: %s",
              u"İmtahan: %s",
              u"Экзамен: %s",
              u"Sınav: %s"},
    /* 29 */ {u"Subject: %s",
              u"Fənn: %s",
              u"Предмет: %s",
              u"Ders: %s"},
    /* 30 */ {u"Number of questions: %d",
              u"Sual sayı: %d",
              u"Количество вопросов: %d",
              u"Soru sayısı: %d"},
    /* 31 */ {u"Question N: %s",
              u"Sual N: %s",
              u"Вопрос N: %s",
              u"Soru N: %s"},
    // The Turkish text of 32 begins with a space, as the station has always shown it.
    /* 32 */ {u"Answered: %d",
              u"Cavablanmış: %d",
              u"Отвечено: %d",
              u" Yanıtlanmış: %d"},
    /* 33 */ {u"Unanswered: %d",
              u"Cavablanmamış: %d",
              u"Неотвеченные: %d",
              u"Yanıtlanmamış: %d"},
    /* 34 */ {u"ANSWER",
              u"CAVAB",
              u"ОТВЕТ",
              u"CEVAP"},
    /* 35 */ {u"The exam has not started yet!",
              u"İmtahan hələ başlamayıb!",
              u"Экзамен ещё не начался!",
              u"Sınav henüz başlamadı!"},
    /* 36 */ {u"The exam you chose has already ended for you!",
              u"Seçdiyiniz imtahan sizin üçün artıq başa çatıb!",
              u"Выбранный вами экзамен для вас уже завершён!",
              u"Seçtiğiniz sınav sizin için zaten sona erdi!"},
    /* 37 */ {u"The exam is over!",
              u"İmtahan başa çatdı!",
              u"Экзамен окончен!",
              u"Sınav bitti!"},
    /* 38 */ {u"There's still time until the exam is over! Do you want to finish the exam early?",
              u"İmtahanın bitməsinə hələ vaxt var! İmtahanı vaxtından əvvəl bitirmək istəyirsiniz?",
              u"До окончания экзамена ещё есть время! Вы хотите завершить экзамен досрочно?",
              u"Sınavın bitmesine hâlâ zaman var! Sınavı erken bitirmek istiyor musunuz?"},
    /* 39 */ {u"You cannot finish the exam without entering the exam parameters!\r\n"
              u"Otherwise, your results will be canceled!\r\n"
              u"Do you want to re-enter the parameters?",
              u"İmtahan parametrlərini daxil etmədən imtahanı bitirə bilməzsiniz!\r\n"
              u"Əks halda nəticələriniz ləğv ediləcək!\r\n"
              u"Parametrləri yenidən daxil etmək istəyirsiniz?",
              u"Вы не можете завершить экзамен, не введя параметры экзамена!\r\n"
              u"В противном случае ваши результаты будут аннулированы!\r\n"
              u"Хотите ввести параметры заново?",
              u"Sınav parametrelerini girmeden sınavı bitiremezsiniz!\r\n"
              u"Aksi takdirde sonuçlarınız iptal edilecek!\r\n"
              u"Parametreleri yeniden girmek ister misiniz?"},
    /* 40 */ {u"Enter your exam parameters",
              u"İmtahan parametrlərinizi daxil edin",
              u"Введите параметры экзамена",
              u"Sınav parametrelerinizi girin"},
    /* 41 */ {u"The exam is over! You can find out your results from the exam organizer.",
              u"İmtahan başa çatdı! Nəticələrinizi imtahan təşkilatçısından öyrənə bilərsiniz.",
              u"Экзамен окончен! Свои результаты вы можете узнать у организатора экзамена.",
              u"Sınav bitti! Sonuçlarınızı sınav organizatöründen öğrenebilirsiniz."},
    /* 42 */ {u"Ok",
              u"Oldu",
              u"Ок",
              u"Tamam"},
    /* 43 */ {u"Cancel",
              u"İmtina",
              u"Отмена",
              u"İptal"},
    /* 44 */ {u"Entry to the exam with a ticket",
              u"Biletlə imtahana giriş",
              u"Вход на экзамен по билету",
              u"Biletle sınava giriş"},
    /* 45 */ {u"Enter your phone number",
              u"Telefon nömrənizi daxil edin",
              u"Введите ваш номер телефона",
              u"Telefon numaranızı girin"},
    /* 46 */ {u"Enter the ticket number",
              u"Bilet nömrəsini daxil edin",
              u"Введите номер билета",
              u"Bilet numarasını girin"},
    /* 47 */ {u"Wrong job number!",
              u"İş nömrəsi yanlışdır!",
              u"Неверный номер работы!",
              u"Yanlış iş numarası!"},
    /* 48 */ {u"Wrong ticket number!",
              u"Bilet nömrəsi yanlışdır!",
              u"Неверный номер билета!",
              u"Yanlış bilet numarası!"},
    /* 49 */ {u"You can learn your results from the organizer because the internet network was cut off!",
              u"İnternet bağlantısı kəsildiyi üçün nəticələrinizi təşkilatçıdan öyrənə bilərsiniz!",
              u"Интернет-соединение прервано, поэтому свои результаты вы можете узнать у организатора!",
              u"İnternet bağlantısı kesildiği için sonuçlarınızı organizatörden öğrenebilirsiniz!"},
    /* 50 */ {u"Select the width of the images to be exported",
              u"Eksport ediləcək şəkillərin enini seçin",
              u"Выберите ширину изображений для экспорта",
              u"Dışa aktarılacak resimlerin genişliğini seçin"},
    /* 51 */ {u"Select the quality for JPG format",
              u"JPG formatı üçün keyfiyyəti seçin",
              u"Выберите качество для формата JPG",
              u"JPG formatı için kaliteyi seçin"},
    /* 52 */ {u"A new version of the program is available! Want to update?",
              u"Proqramın yeni versiyası mövcuddur! Yeniləmək istəyirsiniz?",
              u"Доступна новая версия программы! Хотите обновить?",
              u"Programın yeni bir sürümü mevcut! Güncellemek ister misiniz?"},
}};
// clang-format on

constexpr TTextRow LanguageNames{u"English", u"Azərbaycanca", u"Русский", u"Türkçe"};

qint32 gInterfaceLanguage = LanguageEnglish;

bool IsLanguage(qint32 language)
{
    return language >= 0 && language < LanguageCount;
}

} // namespace

QString LanguageName(qint32 language)
{
    if (!IsLanguage(language))
        RaiseListIndexError(language);
    return QString::fromUtf16(LanguageNames[size_t(language)]);
}

qint32 InterfaceLanguage()
{
    return gInterfaceLanguage;
}

void SetInterfaceLanguage(qint32 language)
{
    gInterfaceLanguage = IsLanguage(language) ? language : LanguageEnglish;
}

QString Translate(qint32 entry)
{
    return TranslateText(entry, gInterfaceLanguage);
}

QString TranslateText(qint32 entry, qint32 language)
{
    if (entry < 0 || entry >= TranslateEntryCount)
        RaiseListIndexError(entry);
    if (!IsLanguage(language))
        RaiseListIndexError(language);
    return QString::fromUtf16(TranslateTable[size_t(entry)][size_t(language)]);
}
