<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="az_AZ" sourcelanguage="en">
<context>
    <name>ExamAids</name>
    <message>
        <source>5 minutes left. Check your answers.</source>
        <translation>5 dəqiqə qaldı. Cavablarınızı yoxlayın.</translation>
    </message>
    <message>
        <source>1 minute left!</source>
        <translation>1 dəqiqə qaldı!</translation>
    </message>
    <message>
        <source>Flag for review (F)</source>
        <translation>Yenidən baxmaq üçün işarələ (F)</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>cavablandırılıb</translation>
    </message>
    <message>
        <source>not answered</source>
        <translation>cavablandırılmayıb</translation>
    </message>
    <message>
        <source>flagged</source>
        <translation>işarələnib</translation>
    </message>
    <message>
        <source>Unanswered questions (%d):</source>
        <translation>Cavablandırılmamış suallar (%d):</translation>
    </message>
    <message>
        <source>Flagged for review (%d):</source>
        <translation>Yenidən baxmaq üçün işarələnmiş (%d):</translation>
    </message>
    <message>
        <source>Choose a number to go back to that question.</source>
        <translation>Suala qayıtmaq üçün nömrəni seçin.</translation>
    </message>
    <message>
        <source>Answer %s</source>
        <translation>Cavab %s</translation>
    </message>
    <message>
        <source>Answer grid</source>
        <translation>Cavab cədvəli</translation>
    </message>
    <message>
        <source>Clear the answer of row %d</source>
        <translation>%d sətrinin cavabını sil</translation>
    </message>
    <message>
        <source>Finish the exam</source>
        <translation>İmtahanı bitir</translation>
    </message>
    <message>
        <source>Send the answers again</source>
        <translation>Cavabları yenidən göndər</translation>
    </message>
    <message>
        <source>Previous question</source>
        <translation>Əvvəlki sual</translation>
    </message>
    <message>
        <source>Next question</source>
        <translation>Növbəti sual</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Suallar</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>English</source>
        <translation>Azərbaycanca</translation>
    </message>
</context>
<context>
    <name>PageSelector</name>
    <message>
        <source>Select to view</source>
        <translation>Baxmaq üçün seçin</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 (%2 flagged)</source>
        <translation>%1 (%2 işarələnib)</translation>
    </message>
    <message>
        <source>%1 ago</source>
        <translation>%1 əvvəl</translation>
    </message>
    <message>
        <source>SILENT, %1</source>
        <translation>SƏSSİZ, %1</translation>
    </message>
    <message>
        <source>started %1</source>
        <translation>%1 başlayıb</translation>
    </message>
    <message>
        <source>Score (of %1); bars: examinees</source>
        <translation>Bal (%1 üzərindən); sütunlar: imtahan verənlər</translation>
    </message>
    <message>
        <source>%1 LATE</source>
        <translation>%1 GECİKİB</translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>en</source>
        <translation>az</translation>
    </message>
    <message>
        <source>Exam Results</source>
        <translation>İmtahan Nəticələri</translation>
    </message>
    <message>
        <source>General Information</source>
        <translation>Ümumi Məlumat</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Ad:</translation>
    </message>
    <message>
        <source>Organizer:</source>
        <translation>Təşkilatçı:</translation>
    </message>
    <message>
        <source>Examiner:</source>
        <translation>İmtahan verən:</translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>Başlama vaxtı:</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>Bitmə vaxtı:</translation>
    </message>
    <message>
        <source>Total Subjects:</source>
        <translation>Ümumi fənlər:</translation>
    </message>
    <message>
        <source>Total Questions:</source>
        <translation>Ümumi suallar:</translation>
    </message>
    <message>
        <source>Correct Answers:</source>
        <translation>Düzgün cavablar:</translation>
    </message>
    <message>
        <source>Incorrect Answers:</source>
        <translation>Səhv cavablar:</translation>
    </message>
    <message>
        <source>No Answer:</source>
        <translation>Cavabsız:</translation>
    </message>
    <message>
        <source>Total Score:</source>
        <translation>Ümumi bal:</translation>
    </message>
    <message>
        <source>Questions:</source>
        <translation>Suallar:</translation>
    </message>
    <message>
        <source>Correct:</source>
        <translation>Düzgün:</translation>
    </message>
    <message>
        <source>Incorrect:</source>
        <translation>Səhv:</translation>
    </message>
    <message>
        <source>Unanswered:</source>
        <translation>Cavabsız:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Bal:</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Sual</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>Düzgün Cavab</translation>
    </message>
    <message>
        <source>Examinee Answer</source>
        <translation>İmtahan alanın Cavabı</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Nəticə</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Fənn</translation>
    </message>
    <message>
        <source>Report generated:</source>
        <translation>Hesabat yaradıldı:</translation>
    </message>
</context>
<context>
    <name>ResultTranslate</name>
    <message>
        <source>Exam</source>
        <translation>İmtahan</translation>
    </message>
    <message>
        <source>Organizer</source>
        <translation>Təşkilatçı</translation>
    </message>
    <message>
        <source>Number of subjects</source>
        <translation>Fənn sayı</translation>
    </message>
    <message>
        <source>Number of questions</source>
        <translation>Sual sayı</translation>
    </message>
    <message>
        <source>Examinee</source>
        <translation>İmtahan verən</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Başlama</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Bitmə</translation>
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
        <translation>Cavabsız</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Bal</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Fənn</translation>
    </message>
    <message>
        <source>Subject &quot;%s&quot;, Question %s</source>
        <translation>Fənn &quot;%s&quot;, Sual %s</translation>
    </message>
    <message>
        <source>Answers stored by the server</source>
        <translation>Cavabları server saxladı</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Qəbz</translation>
    </message>
</context>
<context>
    <name>StationTexts</name>
    <message>
        <source>Checking the number, please wait...</source>
        <translation>Nömrə yoxlanılır, zəhmət olmasa gözləyin...</translation>
    </message>
    <message>
        <source>Seconds until the next check of your entry</source>
        <translation>Girişinizin növbəti yoxlanmasına qalan saniyələr</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Bəli</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Xeyr</translation>
    </message>
    <message>
        <source>The server settings file was not found: %s</source>
        <translation>Server parametrləri faylı tapılmadı: %s</translation>
    </message>
    <message>
        <source>The server settings file names no database: %s</source>
        <translation>Server parametrləri faylında verilənlər bazasının adı yoxdur: %s</translation>
    </message>
    <message>
        <source>This ticket is already in use under other initials! To go on with your exam, enter the initials you gave when you first applied with this ticket.</source>
        <translation>Bu bilet artıq başqa inisiallarla istifadə olunur! İmtahanınızı davam etdirmək üçün bu biletlə ilk dəfə müraciət edərkən yazdığınız inisialları daxil edin.</translation>
    </message>
    <message>
        <source>Recorded and reported to the organizer: leaving this window, a display added or removed, a restart of the station, a change of the computer&apos;s clock, a virtual machine and a second Pollaris.</source>
        <translation>Qeydə alınır və təşkilatçıya bildirilir: bu pəncərədən çıxmaq, ekranın qoşulması və ya ayrılması, stansiyanın yenidən başladılması, kompüter saatının dəyişdirilməsi, virtual maşın və ikinci Pollaris.</translation>
    </message>
    <message>
        <source>Pollaris is already running on this computer.</source>
        <translation>Pollaris bu kompüterdə artıq işləyir.</translation>
    </message>
    <message>
        <source>This application was made on another computer. Please ask the exam organizer to decline it, then apply again.</source>
        <translation>Bu müraciət başqa kompüterdə edilib. Zəhmət olmasa, imtahan təşkilatçısından onu rədd etməsini xahiş edin, sonra yenidən müraciət edin.</translation>
    </message>
    <message>
        <source>Too many wrong numbers were entered from this place, so the server does not take any for a few minutes. Please wait, then enter your number again; the exam organizer can see this refusal.</source>
        <translation>Bu yerdən çoxlu yanlış nömrə daxil edildiyi üçün server bir neçə dəqiqə heç bir nömrəni qəbul etmir. Zəhmət olmasa gözləyin, sonra nömrənizi yenidən daxil edin; imtahan təşkilatçısı bu imtinanı görür.</translation>
    </message>
    <message>
        <source>Your answers were stored by the server at %s.</source>
        <translation>Cavablarınız server tərəfindən %s vaxtında saxlanıldı.</translation>
    </message>
    <message>
        <source>Your receipt (keep it: the organizer can check it against your stored answers): %s</source>
        <translation>Qəbziniz (saxlayın: təşkilatçı onu saxlanılmış cavablarınızla yoxlaya bilər): %s</translation>
    </message>
    <message>
        <source>Your answers could not be saved on this computer! Please tell the exam organizer.</source>
        <translation>Cavablarınız bu kompüterdə saxlanıla bilmədi! Zəhmət olmasa, imtahan təşkilatçısına bildirin.</translation>
    </message>
    <message>
        <source>This exam cannot be opened on this station. Please ask the exam organizer to publish it again.</source>
        <translation>Bu imtahan bu stansiyada açıla bilmir. Zəhmət olmasa, imtahan təşkilatçısından onu yenidən dərc etməsini xahiş edin.</translation>
    </message>
</context>
<context>
    <name>TOrganizerDesk</name>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Qəbul et</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;Rədd et</translation>
    </message>
    <message>
        <source>A&amp;nnul...</source>
        <translation>&amp;Ləğv et...</translation>
    </message>
    <message>
        <source>&amp;Open result</source>
        <translation>&amp;Nəticəni aç</translation>
    </message>
    <message>
        <source>S&amp;tatistics</source>
        <translation>&amp;Statistika</translation>
    </message>
    <message>
        <source>Organizer&apos;s desk: exam %1</source>
        <translation>Təşkilatçının masası: imtahan %1</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Initials</source>
        <translation>İnisiallar</translation>
    </message>
    <message>
        <source>Ticket or work number</source>
        <translation>Bilet və ya iş nömrəsi</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Vəziyyət</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Gözləyir</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Başlayıb</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Qalıb</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Cavablanıb</translation>
    </message>
    <message>
        <source>Last heard</source>
        <translation>Son əlaqə</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Bitirib</translation>
    </message>
    <message>
        <source>Signals</source>
        <translation>Siqnallar</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Müraciətlər</translation>
    </message>
    <message>
        <source>Cannot refresh the list: %1</source>
        <translation>Siyahı yenilənə bilmir: %1</translation>
    </message>
    <message>
        <source>%1 applications: %2 waiting for you, %3 running, %4 finished</source>
        <translation>%1 müraciət: %2 sizi gözləyir, %3 davam edir, %4 bitib</translation>
    </message>
    <message>
        <source>; %1 stations silent</source>
        <translation>; %1 stansiya səssizdir</translation>
    </message>
    <message>
        <source>%1 failed for %2</source>
        <translation>%1 alınmadı: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Qəbul edildi</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>Rədd edildi</translation>
    </message>
    <message>
        <source>Annul the running exam of %1? The examinee&apos;s result is lost.</source>
        <translation>%1 üçün gedən imtahan ləğv edilsin? İmtahan verənin nəticəsi itəcək.</translation>
    </message>
    <message>
        <source>Annulled</source>
        <translation>Ləğv edildi</translation>
    </message>
    <message>
        <source>Cannot open the result of %1: %2</source>
        <translation>%1 nəticəsi açıla bilmir: %2</translation>
    </message>
    <message>
        <source>Cannot open the statistics: %1</source>
        <translation>Statistika açıla bilmir: %1</translation>
    </message>
</context>
<context>
    <name>TResultWindow</name>
    <message>
        <source>Result: %1</source>
        <translation>Nəticə: %1</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Çap et...</translation>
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
        <translation>Stansiya siqnalları: %1</translation>
    </message>
</context>
<context>
    <name>TScoreHistogram</name>
    <message>
        <source>Score histogram</source>
        <translation>Bal histoqramı</translation>
    </message>
</context>
<context>
    <name>TStatisticsView</name>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Yenilə</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistika</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Fənn</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Sual</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Açar</translation>
    </message>
    <message>
        <source>Facility</source>
        <translation>Asanlıq</translation>
    </message>
    <message>
        <source>Discrimination</source>
        <translation>Ayırdetmə</translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Cavabsız</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>İşarələr</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Seçilən</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Suallar</translation>
    </message>
    <message>
        <source>Cannot analyse the results: %1</source>
        <translation>Nəticələr təhlil edilə bilmir: %1</translation>
    </message>
    <message>
        <source>Statistics: %1</source>
        <translation>Statistika: %1</translation>
    </message>
    <message>
        <source>No scored result yet</source>
        <translation>Hələ qiymətləndirilmiş nəticə yoxdur</translation>
    </message>
    <message>
        <source>%1 examinees scored (%2 late, left out; %3 records not scored)
Score of %4: mean %5, median %6, standard deviation %7
Cronbach&apos;s alpha (KR-20): %8</source>
        <translation>%1 imtahan verən qiymətləndirilib (%2 gecikmiş, nəzərə alınmayıb; %3 qeyd qiymətləndirilməyib)
%4 üzərindən bal: orta %5, median %6, standart kənarlaşma %7
Kronbax alfası (KR-20): %8</translation>
    </message>
</context>
<context>
    <name>TranslateTable</name>
    <message>
        <source>Enter the login name of the exam organizer</source>
        <comment>text 0</comment>
        <translation>İmtahan təşkilatçısının giriş adını daxil edin</translation>
    </message>
    <message>
        <source>Active exam password</source>
        <comment>text 1</comment>
        <translation>Aktiv imtahanın şifrəsi</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 2</comment>
        <translation>Şəbəkəyə qoşulmaq mümkün olmadı!</translation>
    </message>
    <message>
        <source>Unable to connect to the server!</source>
        <comment>text 3</comment>
        <translation>Serverə qoşulmaq mümkün olmadı!</translation>
    </message>
    <message>
        <source>Exam not found!</source>
        <comment>text 4</comment>
        <translation>İmtahan tapılmadı!</translation>
    </message>
    <message>
        <source>Organizer</source>
        <comment>text 5</comment>
        <translation>Təşkilatçı</translation>
    </message>
    <message>
        <source>Exam</source>
        <comment>text 6</comment>
        <translation>İmtahan</translation>
    </message>
    <message>
        <source>Password</source>
        <comment>text 7</comment>
        <translation>Şifrə</translation>
    </message>
    <message>
        <source>Start time</source>
        <comment>text 8</comment>
        <translation>Başlama vaxtı</translation>
    </message>
    <message>
        <source>End time</source>
        <comment>text 9</comment>
        <translation>Bitmə vaxtı</translation>
    </message>
    <message>
        <source>Choose the exam you want to give</source>
        <comment>text 10</comment>
        <translation>Vermək istədiyiniz imtahanı seçin</translation>
    </message>
    <message>
        <source>Send an entrance exam proposal to the organizer</source>
        <comment>text 11</comment>
        <translation>Təşkilatçıya imtahana giriş təklifi göndərin</translation>
    </message>
    <message>
        <source>Enter your initials (For example your surname, name, and father&apos;s name)</source>
        <comment>text 12</comment>
        <translation>İnisiallarınızı daxil edin (məsələn, soyadınızı, adınızı və ata adınızı)</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 13</comment>
        <translation>Şəbəkəyə qoşulmaq mümkün olmadı!</translation>
    </message>
    <message>
        <source>Sending an entry proposal as a group student</source>
        <comment>text 14</comment>
        <translation>Qrup tələbəsi kimi giriş təklifinin göndərilməsi</translation>
    </message>
    <message>
        <source>Submission of an entrance exam proposal to the organizer</source>
        <comment>text 15</comment>
        <translation>Təşkilatçıya imtahana giriş təklifinin təqdim edilməsi</translation>
    </message>
    <message>
        <source>Enter the job number assigned to you</source>
        <comment>text 16</comment>
        <translation>Sizə təyin edilmiş iş nömrəsini daxil edin</translation>
    </message>
    <message>
        <source>There is someone with these initials enrolled in the current exam!</source>
        <comment>text 17</comment>
        <translation>Cari imtahanda bu inisiallarla qeydiyyatdan keçmiş şəxs artıq var!</translation>
    </message>
    <message>
        <source>The exam organizer you have chosen has not identified the work number you entered for any student!</source>
        <comment>text 18</comment>
        <translation>Seçdiyiniz imtahan təşkilatçısı daxil etdiyiniz iş nömrəsini heç bir tələbəyə təyin etməyib!</translation>
    </message>
    <message>
        <source>Wait for the exam organizer to confirm your entry to the exam...</source>
        <comment>text 19</comment>
        <translation>İmtahan təşkilatçısının imtahana girişinizi təsdiqləməsini gözləyin...</translation>
    </message>
    <message>
        <source>The exam organizer rejected your application!</source>
        <comment>text 20</comment>
        <translation>İmtahan təşkilatçısı müraciətinizi rədd etdi!</translation>
    </message>
    <message>
        <source>The exam organizer expelled you from the exam!</source>
        <comment>text 21</comment>
        <translation>İmtahan təşkilatçısı sizi imtahandan kənarlaşdırdı!</translation>
    </message>
    <message>
        <source>Uploading exam project</source>
        <comment>text 22</comment>
        <translation>İmtahan layihəsi yüklənir</translation>
    </message>
    <message>
        <source>&quot;%s&quot; exam is being uploaded</source>
        <comment>text 23</comment>
        <translation>&quot;%s&quot; imtahanı yüklənilir</translation>
    </message>
    <message>
        <source>Get ready! The exam will start shortly...</source>
        <comment>text 24</comment>
        <translation>Hazır olun! İmtahan tezliklə başlayacaq...</translation>
    </message>
    <message>
        <source>Duration (min.)</source>
        <comment>text 25</comment>
        <translation>Müddət (dəq.)</translation>
    </message>
    <message>
        <source>Exam taker: %s</source>
        <comment>text 26</comment>
        <translation>İmtahan verən: %s</translation>
    </message>
    <message>
        <source>Remaining time: %s</source>
        <comment>text 27</comment>
        <translation>Qalan vaxt: %s</translation>
    </message>
    <message>
        <source>Exam: %s</source>
        <comment>text 28</comment>
        <translation>İmtahan: %s</translation>
    </message>
    <message>
        <source>Subject: %s</source>
        <comment>text 29</comment>
        <translation>Fənn: %s</translation>
    </message>
    <message>
        <source>Number of questions: %d</source>
        <comment>text 30</comment>
        <translation>Sual sayı: %d</translation>
    </message>
    <message>
        <source>Question N: %s</source>
        <comment>text 31</comment>
        <translation>Sual N: %s</translation>
    </message>
    <message>
        <source>Answered: %d</source>
        <comment>text 32</comment>
        <translation>Cavablanmış: %d</translation>
    </message>
    <message>
        <source>Unanswered: %d</source>
        <comment>text 33</comment>
        <translation>Cavablanmamış: %d</translation>
    </message>
    <message>
        <source>ANSWER</source>
        <comment>text 34</comment>
        <translation>CAVAB</translation>
    </message>
    <message>
        <source>The exam has not started yet!</source>
        <comment>text 35</comment>
        <translation>İmtahan hələ başlamayıb!</translation>
    </message>
    <message>
        <source>The exam you chose has already ended for you!</source>
        <comment>text 36</comment>
        <translation>Seçdiyiniz imtahan sizin üçün artıq başa çatıb!</translation>
    </message>
    <message>
        <source>The exam is over!</source>
        <comment>text 37</comment>
        <translation>İmtahan başa çatdı!</translation>
    </message>
    <message>
        <source>There&apos;s still time until the exam is over! Do you want to finish the exam early?</source>
        <comment>text 38</comment>
        <translation>İmtahanın bitməsinə hələ vaxt var! İmtahanı vaxtından əvvəl bitirmək istəyirsiniz?</translation>
    </message>
    <message>
        <source>You cannot finish the exam without entering the exam parameters!<byte value="xd"/>
Otherwise, your results will be canceled!<byte value="xd"/>
Do you want to re-enter the parameters?</source>
        <comment>text 39</comment>
        <translation>İmtahan parametrlərini daxil etmədən imtahanı bitirə bilməzsiniz!<byte value="xd"/>
Əks halda nəticələriniz ləğv ediləcək!<byte value="xd"/>
Parametrləri yenidən daxil etmək istəyirsiniz?</translation>
    </message>
    <message>
        <source>Enter your exam parameters</source>
        <comment>text 40</comment>
        <translation>İmtahan parametrlərinizi daxil edin</translation>
    </message>
    <message>
        <source>The exam is over! You can find out your results from the exam organizer.</source>
        <comment>text 41</comment>
        <translation>İmtahan başa çatdı! Nəticələrinizi imtahan təşkilatçısından öyrənə bilərsiniz.</translation>
    </message>
    <message>
        <source>Ok</source>
        <comment>text 42</comment>
        <translation>Oldu</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>text 43</comment>
        <translation>İmtina</translation>
    </message>
    <message>
        <source>Entry to the exam with a ticket</source>
        <comment>text 44</comment>
        <translation>Biletlə imtahana giriş</translation>
    </message>
    <message>
        <source>Enter your phone number</source>
        <comment>text 45</comment>
        <translation>Telefon nömrənizi daxil edin</translation>
    </message>
    <message>
        <source>Enter the ticket number</source>
        <comment>text 46</comment>
        <translation>Bilet nömrəsini daxil edin</translation>
    </message>
    <message>
        <source>Your access code as a group student is incorrect!</source>
        <comment>text 47</comment>
        <translation>Qrup tələbəsi kimi giriş kodunuz yanlışdır!</translation>
    </message>
    <message>
        <source>Wrong ticket number!</source>
        <comment>text 48</comment>
        <translation>Bilet nömrəsi yanlışdır!</translation>
    </message>
    <message>
        <source>You can learn your results from the organizer because the internet network was cut off!</source>
        <comment>text 49</comment>
        <translation>İnternet bağlantısı kəsildiyi üçün nəticələrinizi təşkilatçıdan öyrənə bilərsiniz!</translation>
    </message>
    <message>
        <source>Select the width of the images to be exported</source>
        <comment>text 50</comment>
        <translation>Eksport ediləcək şəkillərin enini seçin</translation>
    </message>
    <message>
        <source>Select the quality for JPG format</source>
        <comment>text 51</comment>
        <translation>JPG formatı üçün keyfiyyəti seçin</translation>
    </message>
    <message>
        <source>A new version of the program is available! Want to update?</source>
        <comment>text 52</comment>
        <translation>Proqramın yeni versiyası mövcuddur! Yeniləmək istəyirsiniz?</translation>
    </message>
</context>
<context>
    <name>UpdaterTexts</name>
    <message>
        <source>Updater {Pollaris}</source>
        <translation>Yeniləyici {Pollaris}</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Endirilir...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>İmtina</translation>
    </message>
    <message>
        <source>You have the latest version of the program installed!</source>
        <translation>Proqramın ən son versiyası quraşdırılıb!</translation>
    </message>
    <message>
        <source>Close all open {Veltrano} programs to update!</source>
        <translation>Yeniləmək üçün bütün açıq {Veltrano} proqramlarını bağlayın!</translation>
    </message>
    <message>
        <source>The update could not be installed. The installed version of the program is kept.</source>
        <translation>Yeniləmə quraşdırıla bilmədi. Proqramın quraşdırılmış versiyası saxlanıldı.</translation>
    </message>
</context>
</TS>
