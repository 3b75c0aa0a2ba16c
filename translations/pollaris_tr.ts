<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>ExamAids</name>
    <message>
        <source>5 minutes left. Check your answers.</source>
        <translation>5 dakika kaldı. Cevaplarınızı kontrol edin.</translation>
    </message>
    <message>
        <source>1 minute left!</source>
        <translation>1 dakika kaldı!</translation>
    </message>
    <message>
        <source>Flag for review (F)</source>
        <translation>İncelemek için işaretle (F)</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>cevaplandı</translation>
    </message>
    <message>
        <source>not answered</source>
        <translation>cevaplanmadı</translation>
    </message>
    <message>
        <source>flagged</source>
        <translation>işaretli</translation>
    </message>
    <message>
        <source>Unanswered questions (%d):</source>
        <translation>Cevaplanmamış sorular (%d):</translation>
    </message>
    <message>
        <source>Flagged for review (%d):</source>
        <translation>İncelemek için işaretlenen (%d):</translation>
    </message>
    <message>
        <source>Choose a number to go back to that question.</source>
        <translation>Soruya dönmek için numarayı seçin.</translation>
    </message>
    <message>
        <source>Answer %s</source>
        <translation>Cevap %s</translation>
    </message>
    <message>
        <source>Answer grid</source>
        <translation>Cevap tablosu</translation>
    </message>
    <message>
        <source>Clear the answer of row %d</source>
        <translation>%d satırının cevabını sil</translation>
    </message>
    <message>
        <source>Finish the exam</source>
        <translation>Sınavı bitir</translation>
    </message>
    <message>
        <source>Send the answers again</source>
        <translation>Cevapları yeniden gönder</translation>
    </message>
    <message>
        <source>Previous question</source>
        <translation>Önceki soru</translation>
    </message>
    <message>
        <source>Next question</source>
        <translation>Sonraki soru</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Sorular</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>English</source>
        <translation>Türkçe</translation>
    </message>
</context>
<context>
    <name>PageSelector</name>
    <message>
        <source>Select to view</source>
        <translation>Görüntülemek için seçin</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 (%2 flagged)</source>
        <translation>%1 (%2 işaretli)</translation>
    </message>
    <message>
        <source>%1 ago</source>
        <translation>%1 önce</translation>
    </message>
    <message>
        <source>SILENT, %1</source>
        <translation>SESSİZ, %1</translation>
    </message>
    <message>
        <source>started %1</source>
        <translation>%1 başladı</translation>
    </message>
    <message>
        <source>Score (of %1); bars: examinees</source>
        <translation>Puan (%1 üzerinden); çubuklar: sınava girenler</translation>
    </message>
    <message>
        <source>%1 LATE</source>
        <translation>%1 GEÇ</translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>en</source>
        <translation>tr</translation>
    </message>
    <message>
        <source>Exam Results</source>
        <translation>Sınav Sonuçları</translation>
    </message>
    <message>
        <source>General Information</source>
        <translation>Genel Bilgi</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ad:</translation>
    </message>
    <message>
        <source>Organizer:</source>
        <translation>Organizatör:</translation>
    </message>
    <message>
        <source>Examiner:</source>
        <translation>Sınav görevlisi:</translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>Başlama zamanı:</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>Bitiş zamanı:</translation>
    </message>
    <message>
        <source>Total Subjects:</source>
        <translation>Toplam dersler:</translation>
    </message>
    <message>
        <source>Total Questions:</source>
        <translation>Toplam sorular:</translation>
    </message>
    <message>
        <source>Correct Answers:</source>
        <translation>Doğru cevaplar:</translation>
    </message>
    <message>
        <source>Incorrect Answers:</source>
        <translation>Yanlış cevaplar:</translation>
    </message>
    <message>
        <source>No Answer:</source>
        <translation>Cevapsız:</translation>
    </message>
    <message>
        <source>Total Score:</source>
        <translation>Toplam puan:</translation>
    </message>
    <message>
        <source>Questions:</source>
        <translation>Sorular:</translation>
    </message>
    <message>
        <source>Correct:</source>
        <translation>Doğru:</translation>
    </message>
    <message>
        <source>Incorrect:</source>
        <translation>Yanlış:</translation>
    </message>
    <message>
        <source>Unanswered:</source>
        <translation>Cevapsız:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Puan:</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Soru</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>Doğru Cevap</translation>
    </message>
    <message>
        <source>Examinee Answer</source>
        <translation>Sınavın Cavabı</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Sonuç</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Ders</translation>
    </message>
    <message>
        <source>Report generated:</source>
        <translation>Rapor oluşturuldu:</translation>
    </message>
</context>
<context>
    <name>ResultTranslate</name>
    <message>
        <source>Exam</source>
        <translation>Sınav</translation>
    </message>
    <message>
        <source>Organizer</source>
        <translation>Organizatör</translation>
    </message>
    <message>
        <source>Number of subjects</source>
        <translation>Ders sayısı</translation>
    </message>
    <message>
        <source>Number of questions</source>
        <translation>Soru sayısı</translation>
    </message>
    <message>
        <source>Examinee</source>
        <translation>Sınava girən</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Başlangıç</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Bitiş</translation>
    </message>
    <message>
        <source>Correct</source>
        <translation>Doğru</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>Yanlış</translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Cevapsız</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Puan</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Ders</translation>
    </message>
    <message>
        <source>Subject &quot;%s&quot;, Question %s</source>
        <translation>Ders &quot;%s&quot;, Soru %s</translation>
    </message>
    <message>
        <source>Answers stored by the server</source>
        <translation>Cevapları sunucu kaydetti</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Makbuz</translation>
    </message>
</context>
<context>
    <name>StationTexts</name>
    <message>
        <source>Checking the number, please wait...</source>
        <translation>Numara kontrol ediliyor, lütfen bekleyin...</translation>
    </message>
    <message>
        <source>Seconds until the next check of your entry</source>
        <translation>Girişinizin bir sonraki kontrolüne kalan saniye</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Evet</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Hayır</translation>
    </message>
    <message>
        <source>The server settings file was not found: %s</source>
        <translation>Sunucu ayarları dosyası bulunamadı: %s</translation>
    </message>
    <message>
        <source>The server settings file names no database: %s</source>
        <translation>Sunucu ayarları dosyasında veritabanı adı yok: %s</translation>
    </message>
    <message>
        <source>This ticket is already in use under other initials! To go on with your exam, enter the initials you gave when you first applied with this ticket.</source>
        <translation>Bu bilet zaten başka kimlik bilgileriyle kullanılıyor! Sınavınıza devam etmek için bu biletle ilk başvurduğunuzda girdiğiniz kimlik bilgilerini girin.</translation>
    </message>
    <message>
        <source>Recorded and reported to the organizer: leaving this window, a display added or removed, a restart of the station, a change of the computer&apos;s clock, a virtual machine and a second Pollaris.</source>
        <translation>Kaydedilir ve organizatöre bildirilir: bu pencereden çıkmak, ekran eklenmesi veya çıkarılması, istasyonun yeniden başlatılması, bilgisayar saatinin değiştirilmesi, sanal makine ve ikinci bir Pollaris.</translation>
    </message>
    <message>
        <source>Pollaris is already running on this computer.</source>
        <translation>Pollaris bu bilgisayarda zaten çalışıyor.</translation>
    </message>
    <message>
        <source>This application was made on another computer. Please ask the exam organizer to decline it, then apply again.</source>
        <translation>Bu başvuru başka bir bilgisayardan yapıldı. Lütfen sınav organizatöründen onu reddetmesini isteyin, sonra yeniden başvurun.</translation>
    </message>
    <message>
        <source>Too many wrong numbers were entered from this place, so the server does not take any for a few minutes. Please wait, then enter your number again; the exam organizer can see this refusal.</source>
        <translation>Buradan çok fazla yanlış numara girildiği için sunucu birkaç dakika hiçbir numarayı kabul etmiyor. Lütfen bekleyin, sonra numaranızı yeniden girin; sınav organizatörü bu reddi görüyor.</translation>
    </message>
    <message>
        <source>Your answers were stored by the server at %s.</source>
        <translation>Cevaplarınız sunucu tarafından %s saatinde kaydedildi.</translation>
    </message>
    <message>
        <source>Your receipt (keep it: the organizer can check it against your stored answers): %s</source>
        <translation>Makbuzunuz (saklayın: organizatör onu kayıtlı cevaplarınızla karşılaştırabilir): %s</translation>
    </message>
    <message>
        <source>Your answers could not be saved on this computer! Please tell the exam organizer.</source>
        <translation>Cevaplarınız bu bilgisayara kaydedilemedi! Lütfen sınav organizatörüne bildirin.</translation>
    </message>
    <message>
        <source>This exam cannot be opened on this station. Please ask the exam organizer to publish it again.</source>
        <translation>Bu sınav bu istasyonda açılamıyor. Lütfen sınav organizatöründen onu yeniden yayımlamasını isteyin.</translation>
    </message>
</context>
<context>
    <name>TOrganizerDesk</name>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Kabul et</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;Reddet</translation>
    </message>
    <message>
        <source>A&amp;nnul...</source>
        <translation>İ&amp;ptal et...</translation>
    </message>
    <message>
        <source>&amp;Open result</source>
        <translation>&amp;Sonucu aç</translation>
    </message>
    <message>
        <source>S&amp;tatistics</source>
        <translation>İsta&amp;tistik</translation>
    </message>
    <message>
        <source>Organizer&apos;s desk: exam %1</source>
        <translation>Organizatör masası: sınav %1</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Initials</source>
        <translation>Kimlik bilgileri</translation>
    </message>
    <message>
        <source>Ticket or work number</source>
        <translation>Bilet veya iş numarası</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Bekliyor</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Başladı</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Kalan</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Yanıtlanan</translation>
    </message>
    <message>
        <source>Last heard</source>
        <translation>Son bağlantı</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Bitti</translation>
    </message>
    <message>
        <source>Signals</source>
        <translation>Sinyaller</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Başvurular</translation>
    </message>
    <message>
        <source>Cannot refresh the list: %1</source>
        <translation>Liste yenilenemiyor: %1</translation>
    </message>
    <message>
        <source>%1 applications: %2 waiting for you, %3 running, %4 finished</source>
        <translation>%1 başvuru: %2 sizi bekliyor, %3 sürüyor, %4 bitti</translation>
    </message>
    <message>
        <source>; %1 stations silent</source>
        <translation>; %1 istasyon sessiz</translation>
    </message>
    <message>
        <source>%1 failed for %2</source>
        <translation>%1 başarısız: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Kabul edildi</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>Reddedildi</translation>
    </message>
    <message>
        <source>Annul the running exam of %1? The examinee&apos;s result is lost.</source>
        <translation>%1 için süren sınav iptal edilsin mi? Sınava girenin sonucu kaybolur.</translation>
    </message>
    <message>
        <source>Annulled</source>
        <translation>İptal edildi</translation>
    </message>
    <message>
        <source>Cannot open the result of %1: %2</source>
        <translation>%1 sonucu açılamıyor: %2</translation>
    </message>
    <message>
        <source>Cannot open the statistics: %1</source>
        <translation>İstatistik açılamıyor: %1</translation>
    </message>
</context>
<context>
    <name>TResultWindow</name>
    <message>
        <source>Result: %1</source>
        <translation>Sonuç: %1</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Yazdır...</translation>
    </message>
    <message>
        <source>PNG...</source>
        <translation>PNG...</translation>
    </message>
    <message>
        <source>JPG...</source>
        <translation>JPG...</translation>
    </message>
    <message>
        <source>XML...</source>
        <translation>XML...</translation>
    </message>
    <message>
        <source>JSON...</source>
        <translation>JSON...</translation>
    </message>
    <message>
        <source>HTML...</source>
        <translation>HTML...</translation>
    </message>
    <message>
        <source>Station signals: %1</source>
        <translation>İstasyon sinyalleri: %1</translation>
    </message>
</context>
<context>
    <name>TScoreHistogram</name>
    <message>
        <source>Score histogram</source>
        <translation>Puan histogramı</translation>
    </message>
</context>
<context>
    <name>TStatisticsView</name>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Yenile</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>İstatistik</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Ders</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Soru</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Anahtar</translation>
    </message>
    <message>
        <source>Facility</source>
        <translation>Kolaylık</translation>
    </message>
    <message>
        <source>Discrimination</source>
        <translation>Ayırt edicilik</translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Cevapsız</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>İşaretler</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Seçilen</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Sorular</translation>
    </message>
    <message>
        <source>Cannot analyse the results: %1</source>
        <translation>Sonuçlar analiz edilemiyor: %1</translation>
    </message>
    <message>
        <source>Statistics: %1</source>
        <translation>İstatistik: %1</translation>
    </message>
    <message>
        <source>No scored result yet</source>
        <translation>Henüz puanlanmış sonuç yok</translation>
    </message>
    <message>
        <source>%1 examinees scored (%2 late, left out; %3 records not scored)
Score of %4: mean %5, median %6, standard deviation %7
Cronbach&apos;s alpha (KR-20): %8</source>
        <translation>%1 sınava giren puanlandı (%2 geç, hesaba katılmadı; %3 kayıt puanlanmadı)
%4 üzerinden puan: ortalama %5, medyan %6, standart sapma %7
Cronbach alfası (KR-20): %8</translation>
    </message>
</context>
<context>
    <name>TranslateTable</name>
    <message>
        <source>Enter the login name of the exam organizer</source>
        <comment>text 0</comment>
        <translation>Sınav organizatörünün giriş adını girin</translation>
    </message>
    <message>
        <source>Active exam password</source>
        <comment>text 1</comment>
        <translation>Aktif sınavın şifresi</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 2</comment>
        <translation>Ağa bağlanılamadı!</translation>
    </message>
    <message>
        <source>Unable to connect to the server!</source>
        <comment>text 3</comment>
        <translation>Sunucuya bağlanılamadı!</translation>
    </message>
    <message>
        <source>Exam not found!</source>
        <comment>text 4</comment>
        <translation>Sınav bulunamadı!</translation>
    </message>
    <message>
        <source>Organizer</source>
        <comment>text 5</comment>
        <translation>Organizatör</translation>
    </message>
    <message>
        <source>Exam</source>
        <comment>text 6</comment>
        <translation>Sınav</translation>
    </message>
    <message>
        <source>Password</source>
        <comment>text 7</comment>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Start time</source>
        <comment>text 8</comment>
        <translation>Başlama zamanı</translation>
    </message>
    <message>
        <source>End time</source>
        <comment>text 9</comment>
        <translation>Bitiş zamanı</translation>
    </message>
    <message>
        <source>Choose the exam you want to give</source>
        <comment>text 10</comment>
        <translation>Girmek istediğiniz sınavı seçin</translation>
    </message>
    <message>
        <source>Send an entrance exam proposal to the organizer</source>
        <comment>text 11</comment>
        <translation>Organizatöre sınava giriş başvurusu gönderin</translation>
    </message>
    <message>
        <source>Enter your initials (For example your surname, name, and father&apos;s name)</source>
        <comment>text 12</comment>
        <translation>Kimlik bilgilerinizi girin (örneğin soyadınızı, adınızı ve baba adınızı)</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 13</comment>
        <translation>Ağa bağlanılamadı!</translation>
    </message>
    <message>
        <source>Sending an entry proposal as a group student</source>
        <comment>text 14</comment>
        <translation>Grup öğrencisi olarak giriş başvurusu gönderme</translation>
    </message>
    <message>
        <source>Submission of an entrance exam proposal to the organizer</source>
        <comment>text 15</comment>
        <translation>Organizatöre sınava giriş başvurusunun gönderilmesi</translation>
    </message>
    <message>
        <source>Enter the job number assigned to you</source>
        <comment>text 16</comment>
        <translation>Size atanan iş numarasını girin</translation>
    </message>
    <message>
        <source>There is someone with these initials enrolled in the current exam!</source>
        <comment>text 17</comment>
        <translation>Mevcut sınava bu kimlik bilgileriyle kayıtlı biri zaten var!</translation>
    </message>
    <message>
        <source>The exam organizer you have chosen has not identified the work number you entered for any student!</source>
        <comment>text 18</comment>
        <translation>Seçtiğiniz sınav organizatörü girdiğiniz iş numarasını hiçbir öğrenciye atamamış!</translation>
    </message>
    <message>
        <source>Wait for the exam organizer to confirm your entry to the exam...</source>
        <comment>text 19</comment>
        <translation>Sınav organizatörünün sınava girişinizi onaylamasını bekleyin...</translation>
    </message>
    <message>
        <source>The exam organizer rejected your application!</source>
        <comment>text 20</comment>
        <translation>Sınav organizatörü başvurunuzu reddetti!</translation>
    </message>
    <message>
        <source>The exam organizer expelled you from the exam!</source>
        <comment>text 21</comment>
        <translation>Sınav organizatörü sizi sınavdan çıkardı!</translation>
    </message>
    <message>
        <source>Uploading exam project</source>
        <comment>text 22</comment>
        <translation>Sınav projesi yükleniyor</translation>
    </message>
    <message>
        <source>&quot;%s&quot; exam is being uploaded</source>
        <comment>text 23</comment>
        <translation>&quot;%s&quot; sınavı yükleniyor</translation>
    </message>
    <message>
        <source>Get ready! The exam will start shortly...</source>
        <comment>text 24</comment>
        <translation>Hazır olun! Sınav birazdan başlayacak...</translation>
    </message>
    <message>
        <source>Duration (min.)</source>
        <comment>text 25</comment>
        <translation>Süre (dk.)</translation>
    </message>
    <message>
        <source>Exam taker: %s</source>
        <comment>text 26</comment>
        <translation>Sınav veren: %s</translation>
    </message>
    <message>
        <source>Remaining time: %s</source>
        <comment>text 27</comment>
        <translation>Kalan Süre: %s</translation>
    </message>
    <message>
        <source>Exam: %s</source>
        <comment>text 28</comment>
        <translation>Sınav: %s</translation>
    </message>
    <message>
        <source>Subject: %s</source>
        <comment>text 29</comment>
        <translation>Ders: %s</translation>
    </message>
    <message>
        <source>Number of questions: %d</source>
        <comment>text 30</comment>
        <translation>Soru sayısı: %d</translation>
    </message>
    <message>
        <source>Question N: %s</source>
        <comment>text 31</comment>
        <translation>Soru N: %s</translation>
    </message>
    <message>
        <source>Answered: %d</source>
        <comment>text 32</comment>
        <translation> Yanıtlanmış: %d</translation>
    </message>
    <message>
        <source>Unanswered: %d</source>
        <comment>text 33</comment>
        <translation>Yanıtlanmamış: %d</translation>
    </message>
    <message>
        <source>ANSWER</source>
        <comment>text 34</comment>
        <translation>CEVAP</translation>
    </message>
    <message>
        <source>The exam has not started yet!</source>
        <comment>text 35</comment>
        <translation>Sınav henüz başlamadı!</translation>
    </message>
    <message>
        <source>The exam you chose has already ended for you!</source>
        <comment>text 36</comment>
        <translation>Seçtiğiniz sınav sizin için zaten sona erdi!</translation>
    </message>
    <message>
        <source>The exam is over!</source>
        <comment>text 37</comment>
        <translation>Sınav bitti!</translation>
    </message>
    <message>
        <source>There&apos;s still time until the exam is over! Do you want to finish the exam early?</source>
        <comment>text 38</comment>
        <translation>Sınavın bitmesine hâlâ zaman var! Sınavı erken bitirmek istiyor musunuz?</translation>
    </message>
    <message>
        <source>You cannot finish the exam without entering the exam parameters!<byte value="xd"/>
Otherwise, your results will be canceled!<byte value="xd"/>
Do you want to re-enter the parameters?</source>
        <comment>text 39</comment>
        <translation>Sınav parametrelerini girmeden sınavı bitiremezsiniz!<byte value="xd"/>
Aksi takdirde sonuçlarınız iptal edilecek!<byte value="xd"/>
Parametreleri yeniden girmek ister misiniz?</translation>
    </message>
    <message>
        <source>Enter your exam parameters</source>
        <comment>text 40</comment>
        <translation>Sınav parametrelerinizi girin</translation>
    </message>
    <message>
        <source>The exam is over! You can find out your results from the exam organizer.</source>
        <comment>text 41</comment>
        <translation>Sınav bitti! Sonuçlarınızı sınav organizatöründen öğrenebilirsiniz.</translation>
    </message>
    <message>
        <source>Ok</source>
        <comment>text 42</comment>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>text 43</comment>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Entry to the exam with a ticket</source>
        <comment>text 44</comment>
        <translation>Biletle sınava giriş</translation>
    </message>
    <message>
        <source>Enter your phone number</source>
        <comment>text 45</comment>
        <translation>Telefon numaranızı girin</translation>
    </message>
    <message>
        <source>Enter the ticket number</source>
        <comment>text 46</comment>
        <translation>Bilet numarasını girin</translation>
    </message>
    <message>
        <source>Your access code as a group student is incorrect!</source>
        <comment>text 47</comment>
        <translation>Grup öğrencisi olarak erişim kodunuz yanlış!</translation>
    </message>
    <message>
        <source>Wrong ticket number!</source>
        <comment>text 48</comment>
        <translation>Yanlış bilet numarası!</translation>
    </message>
    <message>
        <source>You can learn your results from the organizer because the internet network was cut off!</source>
        <comment>text 49</comment>
        <translation>İnternet bağlantısı kesildiği için sonuçlarınızı organizatörden öğrenebilirsiniz!</translation>
    </message>
    <message>
        <source>Select the width of the images to be exported</source>
        <comment>text 50</comment>
        <translation>Dışa aktarılacak resimlerin genişliğini seçin</translation>
    </message>
    <message>
        <source>Select the quality for JPG format</source>
        <comment>text 51</comment>
        <translation>JPG formatı için kaliteyi seçin</translation>
    </message>
    <message>
        <source>A new version of the program is available! Want to update?</source>
        <comment>text 52</comment>
        <translation>Programın yeni bir sürümü mevcut! Güncellemek ister misiniz?</translation>
    </message>
</context>
<context>
    <name>UpdaterTexts</name>
    <message>
        <source>Updater {Pollaris}</source>
        <translation>Güncelleme {Pollaris}</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>İndiriliyor...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>İptal et</translation>
    </message>
    <message>
        <source>You have the latest version of the program installed!</source>
        <translation>Programın en son sürümü yüklü!</translation>
    </message>
    <message>
        <source>Close all open {Veltrano} programs to update!</source>
        <translation>Güncellemek için tüm açık {Veltrano} programlarını kapatın!</translation>
    </message>
    <message>
        <source>The update could not be installed. The installed version of the program is kept.</source>
        <translation>Güncelleme yüklenemedi. Programın yüklü sürümü korundu.</translation>
    </message>
</context>
</TS>
