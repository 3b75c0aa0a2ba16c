<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU" sourcelanguage="en">
<context>
    <name>ExamAids</name>
    <message>
        <source>5 minutes left. Check your answers.</source>
        <translation>Осталось 5 минут. Проверьте свои ответы.</translation>
    </message>
    <message>
        <source>1 minute left!</source>
        <translation>Осталась 1 минута!</translation>
    </message>
    <message>
        <source>Flag for review (F)</source>
        <translation>Отметить для проверки (F)</translation>
    </message>
    <message>
        <source>answered</source>
        <translation>есть ответ</translation>
    </message>
    <message>
        <source>not answered</source>
        <translation>без ответа</translation>
    </message>
    <message>
        <source>flagged</source>
        <translation>отмечен</translation>
    </message>
    <message>
        <source>Unanswered questions (%d):</source>
        <translation>Вопросы без ответа (%d):</translation>
    </message>
    <message>
        <source>Flagged for review (%d):</source>
        <translation>Отмечены для проверки (%d):</translation>
    </message>
    <message>
        <source>Choose a number to go back to that question.</source>
        <translation>Выберите номер, чтобы вернуться к вопросу.</translation>
    </message>
    <message>
        <source>Answer %s</source>
        <translation>Ответ %s</translation>
    </message>
    <message>
        <source>Answer grid</source>
        <translation>Таблица ответов</translation>
    </message>
    <message>
        <source>Clear the answer of row %d</source>
        <translation>Очистить ответ строки %d</translation>
    </message>
    <message>
        <source>Finish the exam</source>
        <translation>Завершить экзамен</translation>
    </message>
    <message>
        <source>Send the answers again</source>
        <translation>Отправить ответы ещё раз</translation>
    </message>
    <message>
        <source>Previous question</source>
        <translation>Предыдущий вопрос</translation>
    </message>
    <message>
        <source>Next question</source>
        <translation>Следующий вопрос</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Вопросы</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>English</source>
        <translation>Русский</translation>
    </message>
</context>
<context>
    <name>PageSelector</name>
    <message>
        <source>Select to view</source>
        <translation>Выберите для просмотра</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>%1 (%2 flagged)</source>
        <translation>%1 (отмечено: %2)</translation>
    </message>
    <message>
        <source>%1 ago</source>
        <translation>%1 назад</translation>
    </message>
    <message>
        <source>SILENT, %1</source>
        <translation>НЕТ СВЯЗИ, %1</translation>
    </message>
    <message>
        <source>started %1</source>
        <translation>начато %1</translation>
    </message>
    <message>
        <source>Score (of %1); bars: examinees</source>
        <translation>Балл (из %1); столбцы: экзаменуемые</translation>
    </message>
    <message>
        <source>%1 LATE</source>
        <translation>%1 ОПОЗДАНИЕ</translation>
    </message>
</context>
<context>
    <name>ReportTexts</name>
    <message>
        <source>en</source>
        <translation>ru</translation>
    </message>
    <message>
        <source>Exam Results</source>
        <translation>Результаты экзамена</translation>
    </message>
    <message>
        <source>General Information</source>
        <translation>Общая информация</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Название:</translation>
    </message>
    <message>
        <source>Organizer:</source>
        <translation>Организатор:</translation>
    </message>
    <message>
        <source>Examiner:</source>
        <translation>Экзаменатор:</translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>Время начала:</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>Время окончания:</translation>
    </message>
    <message>
        <source>Total Subjects:</source>
        <translation>Всего предметов:</translation>
    </message>
    <message>
        <source>Total Questions:</source>
        <translation>Всего вопросов:</translation>
    </message>
    <message>
        <source>Correct Answers:</source>
        <translation>Правильных ответов:</translation>
    </message>
    <message>
        <source>Incorrect Answers:</source>
        <translation>Неправильных ответов:</translation>
    </message>
    <message>
        <source>No Answer:</source>
        <translation>Без ответа:</translation>
    </message>
    <message>
        <source>Total Score:</source>
        <translation>Общий балл:</translation>
    </message>
    <message>
        <source>Questions:</source>
        <translation>Вопросов:</translation>
    </message>
    <message>
        <source>Correct:</source>
        <translation>Правильно:</translation>
    </message>
    <message>
        <source>Incorrect:</source>
        <translation>Неправильно:</translation>
    </message>
    <message>
        <source>Unanswered:</source>
        <translation>Без ответа:</translation>
    </message>
    <message>
        <source>Score:</source>
        <translation>Балл:</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation>Правильный ответ</translation>
    </message>
    <message>
        <source>Examinee Answer</source>
        <translation>Ответ экзаменуемого</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Предмет</translation>
    </message>
    <message>
        <source>Report generated:</source>
        <translation>Отчет сгенерирован:</translation>
    </message>
</context>
<context>
    <name>ResultTranslate</name>
    <message>
        <source>Exam</source>
        <translation>Экзамен</translation>
    </message>
    <message>
        <source>Organizer</source>
        <translation>Организатор</translation>
    </message>
    <message>
        <source>Number of subjects</source>
        <translation>Количество предметов</translation>
    </message>
    <message>
        <source>Number of questions</source>
        <translation>Количество вопросов</translation>
    </message>
    <message>
        <source>Examinee</source>
        <translation>Экзаменуемый</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начало</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Конец</translation>
    </message>
    <message>
        <source>Correct</source>
        <translation>Правильные</translation>
    </message>
    <message>
        <source>Incorrect</source>
        <translation>Неправильные</translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Без ответа</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Баллы</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Предмет</translation>
    </message>
    <message>
        <source>Subject &quot;%s&quot;, Question %s</source>
        <translation>Предмет &quot;%s&quot;, Вопрос %s</translation>
    </message>
    <message>
        <source>Answers stored by the server</source>
        <translation>Ответы сохранены сервером</translation>
    </message>
    <message>
        <source>Receipt</source>
        <translation>Квитанция</translation>
    </message>
</context>
<context>
    <name>StationTexts</name>
    <message>
        <source>Checking the number, please wait...</source>
        <translation>Номер проверяется, подождите...</translation>
    </message>
    <message>
        <source>Seconds until the next check of your entry</source>
        <translation>Секунд до следующей проверки вашего допуска</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>The server settings file was not found: %s</source>
        <translation>Файл настроек сервера не найден: %s</translation>
    </message>
    <message>
        <source>The server settings file names no database: %s</source>
        <translation>В файле настроек сервера не указана база данных: %s</translation>
    </message>
    <message>
        <source>This ticket is already in use under other initials! To go on with your exam, enter the initials you gave when you first applied with this ticket.</source>
        <translation>Этот билет уже используется с другими инициалами! Чтобы продолжить экзамен, введите инициалы, которые вы указали, когда впервые подали заявку с этим билетом.</translation>
    </message>
    <message>
        <source>Recorded and reported to the organizer: leaving this window, a display added or removed, a restart of the station, a change of the computer&apos;s clock, a virtual machine and a second Pollaris.</source>
        <translation>Записывается и сообщается организатору: уход из этого окна, подключение или отключение экрана, перезапуск станции, изменение часов компьютера, виртуальная машина и второй запуск Pollaris.</translation>
    </message>
    <message>
        <source>Pollaris is already running on this computer.</source>
        <translation>Pollaris уже запущен на этом компьютере.</translation>
    </message>
    <message>
        <source>This application was made on another computer. Please ask the exam organizer to decline it, then apply again.</source>
        <translation>Эта заявка подана с другого компьютера. Попросите организатора экзамена отклонить её и подайте заявку снова.</translation>
    </message>
    <message>
        <source>Too many wrong numbers were entered from this place, so the server does not take any for a few minutes. Please wait, then enter your number again; the exam organizer can see this refusal.</source>
        <translation>Отсюда введено слишком много неверных номеров, поэтому сервер несколько минут не принимает никаких номеров. Подождите, затем введите свой номер снова; организатор экзамена видит этот отказ.</translation>
    </message>
    <message>
        <source>Your answers were stored by the server at %s.</source>
        <translation>Ваши ответы сохранены сервером в %s.</translation>
    </message>
    <message>
        <source>Your receipt (keep it: the organizer can check it against your stored answers): %s</source>
        <translation>Ваша квитанция (сохраните её: организатор может сверить её с сохранёнными ответами): %s</translation>
    </message>
    <message>
        <source>Your answers could not be saved on this computer! Please tell the exam organizer.</source>
        <translation>Не удалось сохранить ваши ответы на этом компьютере! Сообщите организатору экзамена.</translation>
    </message>
    <message>
        <source>This exam cannot be opened on this station. Please ask the exam organizer to publish it again.</source>
        <translation>Этот экзамен нельзя открыть на этой станции. Попросите организатора экзамена опубликовать его заново.</translation>
    </message>
</context>
<context>
    <name>TOrganizerDesk</name>
    <message>
        <source>&amp;Accept</source>
        <translation>&amp;Принять</translation>
    </message>
    <message>
        <source>&amp;Decline</source>
        <translation>&amp;Отклонить</translation>
    </message>
    <message>
        <source>A&amp;nnul...</source>
        <translation>&amp;Аннулировать...</translation>
    </message>
    <message>
        <source>&amp;Open result</source>
        <translation>Открыть &amp;результат</translation>
    </message>
    <message>
        <source>S&amp;tatistics</source>
        <translation>&amp;Статистика</translation>
    </message>
    <message>
        <source>Organizer&apos;s desk: exam %1</source>
        <translation>Пульт организатора: экзамен %1</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Initials</source>
        <translation>Инициалы</translation>
    </message>
    <message>
        <source>Ticket or work number</source>
        <translation>Билет или номер работы</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидает</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Начато</translation>
    </message>
    <message>
        <source>Remaining</source>
        <translation>Осталось</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Отвечено</translation>
    </message>
    <message>
        <source>Last heard</source>
        <translation>Последняя связь</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>Завершено</translation>
    </message>
    <message>
        <source>Signals</source>
        <translation>Сигналы</translation>
    </message>
    <message>
        <source>Applications</source>
        <translation>Заявки</translation>
    </message>
    <message>
        <source>Cannot refresh the list: %1</source>
        <translation>Не удаётся обновить список: %1</translation>
    </message>
    <message>
        <source>%1 applications: %2 waiting for you, %3 running, %4 finished</source>
        <translation>Заявок: %1; ждут вас: %2, идут: %3, завершены: %4</translation>
    </message>
    <message>
        <source>; %1 stations silent</source>
        <translation>; станций без связи: %1</translation>
    </message>
    <message>
        <source>%1 failed for %2</source>
        <translation>%1 не удалось: %2</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Accepted</source>
        <translation>Принято</translation>
    </message>
    <message>
        <source>Declined</source>
        <translation>Отклонено</translation>
    </message>
    <message>
        <source>Annul the running exam of %1? The examinee&apos;s result is lost.</source>
        <translation>Аннулировать идущий экзамен %1? Результат экзаменуемого будет потерян.</translation>
    </message>
    <message>
        <source>Annulled</source>
        <translation>Аннулировано</translation>
    </message>
    <message>
        <source>Cannot open the result of %1: %2</source>
        <translation>Не удаётся открыть результат %1: %2</translation>
    </message>
    <message>
        <source>Cannot open the statistics: %1</source>
        <translation>Не удаётся открыть статистику: %1</translation>
    </message>
</context>
<context>
    <name>TResultWindow</name>
    <message>
        <source>Result: %1</source>
        <translation>Результат: %1</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Печать...</translation>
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
        <translation>Сигналы станции: %1</translation>
    </message>
</context>
<context>
    <name>TScoreHistogram</name>
    <message>
        <source>Score histogram</source>
        <translation>Гистограмма баллов</translation>
    </message>
</context>
<context>
    <name>TStatisticsView</name>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Обновить</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>#</source>
        <translation>#</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Предмет</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Ключ</translation>
    </message>
    <message>
        <source>Facility</source>
        <translation>Лёгкость</translation>
    </message>
    <message>
        <source>Discrimination</source>
        <translation>Различающая способность</translation>
    </message>
    <message>
        <source>Unanswered</source>
        <translation>Без ответа</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>Отметки</translation>
    </message>
    <message>
        <source>Chosen</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Questions</source>
        <translation>Вопросы</translation>
    </message>
    <message>
        <source>Cannot analyse the results: %1</source>
        <translation>Не удаётся проанализировать результаты: %1</translation>
    </message>
    <message>
        <source>Statistics: %1</source>
        <translation>Статистика: %1</translation>
    </message>
    <message>
        <source>No scored result yet</source>
        <translation>Пока нет оценённых результатов</translation>
    </message>
    <message>
        <source>%1 examinees scored (%2 late, left out; %3 records not scored)
Score of %4: mean %5, median %6, standard deviation %7
Cronbach&apos;s alpha (KR-20): %8</source>
        <translation>Оценено экзаменуемых: %1 (опоздали и не учтены: %2, не оценено записей: %3)
Балл из %4: среднее %5, медиана %6, стандартное отклонение %7
Альфа Кронбаха (KR-20): %8</translation>
    </message>
</context>
<context>
    <name>TranslateTable</name>
    <message>
        <source>Enter the login name of the exam organizer</source>
        <comment>text 0</comment>
        <translation>Введите логин организатора экзамена</translation>
    </message>
    <message>
        <source>Active exam password</source>
        <comment>text 1</comment>
        <translation>Пароль активного экзамена</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 2</comment>
        <translation>Не удалось подключиться к сети!</translation>
    </message>
    <message>
        <source>Unable to connect to the server!</source>
        <comment>text 3</comment>
        <translation>Не удалось подключиться к серверу!</translation>
    </message>
    <message>
        <source>Exam not found!</source>
        <comment>text 4</comment>
        <translation>Экзамен не найден!</translation>
    </message>
    <message>
        <source>Organizer</source>
        <comment>text 5</comment>
        <translation>Организатор</translation>
    </message>
    <message>
        <source>Exam</source>
        <comment>text 6</comment>
        <translation>Экзамен</translation>
    </message>
    <message>
        <source>Password</source>
        <comment>text 7</comment>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Start time</source>
        <comment>text 8</comment>
        <translation>Время начала</translation>
    </message>
    <message>
        <source>End time</source>
        <comment>text 9</comment>
        <translation>Время окончания</translation>
    </message>
    <message>
        <source>Choose the exam you want to give</source>
        <comment>text 10</comment>
        <translation>Выберите экзамен, который хотите сдать</translation>
    </message>
    <message>
        <source>Send an entrance exam proposal to the organizer</source>
        <comment>text 11</comment>
        <translation>Отправьте организатору заявку на участие в экзамене</translation>
    </message>
    <message>
        <source>Enter your initials (For example your surname, name, and father&apos;s name)</source>
        <comment>text 12</comment>
        <translation>Введите ваши инициалы (например, фамилию, имя и отчество)</translation>
    </message>
    <message>
        <source>Could not connect to network!</source>
        <comment>text 13</comment>
        <translation>Не удалось подключиться к сети!</translation>
    </message>
    <message>
        <source>Sending an entry proposal as a group student</source>
        <comment>text 14</comment>
        <translation>Отправка заявки на участие в качестве студента группы</translation>
    </message>
    <message>
        <source>Submission of an entrance exam proposal to the organizer</source>
        <comment>text 15</comment>
        <translation>Подача организатору заявки на участие в экзамене</translation>
    </message>
    <message>
        <source>Enter the job number assigned to you</source>
        <comment>text 16</comment>
        <translation>Введите присвоенный вам номер работы</translation>
    </message>
    <message>
        <source>There is someone with these initials enrolled in the current exam!</source>
        <comment>text 17</comment>
        <translation>На текущий экзамен уже записан участник с такими инициалами!</translation>
    </message>
    <message>
        <source>The exam organizer you have chosen has not identified the work number you entered for any student!</source>
        <comment>text 18</comment>
        <translation>Выбранный вами организатор экзамена не назначил введённый вами номер работы ни одному студенту!</translation>
    </message>
    <message>
        <source>Wait for the exam organizer to confirm your entry to the exam...</source>
        <comment>text 19</comment>
        <translation>Дождитесь, пока организатор экзамена подтвердит ваш допуск к экзамену...</translation>
    </message>
    <message>
        <source>The exam organizer rejected your application!</source>
        <comment>text 20</comment>
        <translation>Организатор экзамена отклонил вашу заявку!</translation>
    </message>
    <message>
        <source>The exam organizer expelled you from the exam!</source>
        <comment>text 21</comment>
        <translation>Организатор экзамена отстранил вас от экзамена!</translation>
    </message>
    <message>
        <source>Uploading exam project</source>
        <comment>text 22</comment>
        <translation>Загрузка экзаменационного проекта</translation>
    </message>
    <message>
        <source>&quot;%s&quot; exam is being uploaded</source>
        <comment>text 23</comment>
        <translation>&quot;%s&quot; экзамен загружается</translation>
    </message>
    <message>
        <source>Get ready! The exam will start shortly...</source>
        <comment>text 24</comment>
        <translation>Приготовьтесь! Экзамен скоро начнётся...</translation>
    </message>
    <message>
        <source>Duration (min.)</source>
        <comment>text 25</comment>
        <translation>Длительность (мин.)</translation>
    </message>
    <message>
        <source>Exam taker: %s</source>
        <comment>text 26</comment>
        <translation>Сдающий экзамен: %s</translation>
    </message>
    <message>
        <source>Remaining time: %s</source>
        <comment>text 27</comment>
        <translation>Оставшееся время: %s</translation>
    </message>
    <message>
        <source>Exam: %s</source>
        <comment>text 28</comment>
        <translation>Экзамен: %s</translation>
    </message>
    <message>
        <source>Subject: %s</source>
        <comment>text 29</comment>
        <translation>Предмет: %s</translation>
    </message>
    <message>
        <source>Number of questions: %d</source>
        <comment>text 30</comment>
        <translation>Количество вопросов: %d</translation>
    </message>
    <message>
        <source>Question N: %s</source>
        <comment>text 31</comment>
        <translation>Вопрос N: %s</translation>
    </message>
    <message>
        <source>Answered: %d</source>
        <comment>text 32</comment>
        <translation>Отвечено: %d</translation>
    </message>
    <message>
        <source>Unanswered: %d</source>
        <comment>text 33</comment>
        <translation>Неотвеченные: %d</translation>
    </message>
    <message>
        <source>ANSWER</source>
        <comment>text 34</comment>
        <translation>ОТВЕТ</translation>
    </message>
    <message>
        <source>The exam has not started yet!</source>
        <comment>text 35</comment>
        <translation>Экзамен ещё не начался!</translation>
    </message>
    <message>
        <source>The exam you chose has already ended for you!</source>
        <comment>text 36</comment>
        <translation>Выбранный вами экзамен для вас уже завершён!</translation>
    </message>
    <message>
        <source>The exam is over!</source>
        <comment>text 37</comment>
        <translation>Экзамен окончен!</translation>
    </message>
    <message>
        <source>There&apos;s still time until the exam is over! Do you want to finish the exam early?</source>
        <comment>text 38</comment>
        <translation>До окончания экзамена ещё есть время! Вы хотите завершить экзамен досрочно?</translation>
    </message>
    <message>
        <source>You cannot finish the exam without entering the exam parameters!<byte value="xd"/>
Otherwise, your results will be canceled!<byte value="xd"/>
Do you want to re-enter the parameters?</source>
        <comment>text 39</comment>
        <translation>Вы не можете завершить экзамен, не введя параметры экзамена!<byte value="xd"/>
В противном случае ваши результаты будут аннулированы!<byte value="xd"/>
Хотите ввести параметры заново?</translation>
    </message>
    <message>
        <source>Enter your exam parameters</source>
        <comment>text 40</comment>
        <translation>Введите параметры экзамена</translation>
    </message>
    <message>
        <source>The exam is over! You can find out your results from the exam organizer.</source>
        <comment>text 41</comment>
        <translation>Экзамен окончен! Свои результаты вы можете узнать у организатора экзамена.</translation>
    </message>
    <message>
        <source>Ok</source>
        <comment>text 42</comment>
        <translation>Ок</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>text 43</comment>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Entry to the exam with a ticket</source>
        <comment>text 44</comment>
        <translation>Вход на экзамен по билету</translation>
    </message>
    <message>
        <source>Enter your phone number</source>
        <comment>text 45</comment>
        <translation>Введите ваш номер телефона</translation>
    </message>
    <message>
        <source>Enter the ticket number</source>
        <comment>text 46</comment>
        <translation>Введите номер билета</translation>
    </message>
    <message>
        <source>Your access code as a group student is incorrect!</source>
        <comment>text 47</comment>
        <translation>Ваш код доступа студента группы неверен!</translation>
    </message>
    <message>
        <source>Wrong ticket number!</source>
        <comment>text 48</comment>
        <translation>Неверный номер билета!</translation>
    </message>
    <message>
        <source>You can learn your results from the organizer because the internet network was cut off!</source>
        <comment>text 49</comment>
        <translation>Интернет-соединение прервано, поэтому свои результаты вы можете узнать у организатора!</translation>
    </message>
    <message>
        <source>Select the width of the images to be exported</source>
        <comment>text 50</comment>
        <translation>Выберите ширину изображений для экспорта</translation>
    </message>
    <message>
        <source>Select the quality for JPG format</source>
        <comment>text 51</comment>
        <translation>Выберите качество для формата JPG</translation>
    </message>
    <message>
        <source>A new version of the program is available! Want to update?</source>
        <comment>text 52</comment>
        <translation>Доступна новая версия программы! Хотите обновить?</translation>
    </message>
</context>
<context>
    <name>UpdaterTexts</name>
    <message>
        <source>Updater {Pollaris}</source>
        <translation>Обновление {Pollaris}</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
    <message>
        <source>You have the latest version of the program installed!</source>
        <translation>У вас установлена последняя версия программы!</translation>
    </message>
    <message>
        <source>Close all open {Veltrano} programs to update!</source>
        <translation>Закройте все открытые программы {Veltrano} для обновления!</translation>
    </message>
    <message>
        <source>The update could not be installed. The installed version of the program is kept.</source>
        <translation>Не удалось установить обновление. Установленная версия программы сохранена.</translation>
    </message>
</context>
</TS>
