-- Stored functions, procedures and the acceptance trigger of a Pollaris deployment.
-- Statements end with the delimiter in force; "DELIMITER $$" switches it as in the mysql client.
-- Routine parameters are prefixed so they never shadow a column of the same name.
--
-- The stations' account holds no right on any table: it may only execute the routines marked
-- "Station:" below, each SQL SECURITY DEFINER, checking its inputs, in one transaction. Before an
-- application a station can list an organizer's active exams for the login and exam password
-- (compared here, never returned), check a ticket or work number and apply. Applying takes the
-- application's secret: 64 lowercase hexadecimal digits (256 random bits) the station draws and
-- keeps owner-only beside its answer journal; the row keeps only its SHA-256 (SecretHash).
-- Every later act on the application needs the secret, and every routine that acts for a
-- station on an application checks it first, with
--
--     ApplicationSecretMatches(pExaminerID BIGINT, pSecret VARCHAR(128)) RETURNS TINYINT
--
-- which answers 1 when application pExaminerID exists and pSecret is its secret, 0 otherwise
-- (also for a missing application, a malformed secret or NULL). Its name and parameters stay as
-- they are: a new station routine on an application starts with
--     IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN ... refuse ... END IF;
-- and is granted to the station in accounts.sql.

DELIMITER $$

-- A secret as the stations draw it.
DROP FUNCTION IF EXISTS IsSecretText $$
CREATE FUNCTION IsSecretText(pSecret VARCHAR(128))
RETURNS TINYINT
DETERMINISTIC
NO SQL
SQL SECURITY DEFINER
BEGIN
    RETURN pSecret IS NOT NULL AND CHAR_LENGTH(pSecret) = 64 AND pSecret REGEXP '^[0-9a-f]{64}$';
END $$

DROP FUNCTION IF EXISTS ApplicationSecretMatches $$
CREATE FUNCTION ApplicationSecretMatches(pExaminerID BIGINT, pSecret VARCHAR(128))
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN IsSecretText(pSecret)
       AND EXISTS (SELECT 1 FROM QZ_Examiners e
                   WHERE e.ID = pExaminerID AND e.SecretHash = SHA2(pSecret, 256));
END $$

-- Station: the newest published station version, 0 without one.
DROP FUNCTION IF EXISTS PublishedStationVersion $$
CREATE FUNCTION PublishedStationVersion()
RETURNS INT UNSIGNED
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN (SELECT COALESCE(MAX(v.version), 0) FROM QZ_Pollaris_versions v);
END $$

-- Station: the organizer's active exams with this exam password, as a JSON array of objects
-- with Login, Exam, Duration (minutes, possibly with a fraction), ID, CID and AutoResult; an
-- empty array when the login or the password is wrong.
DROP FUNCTION IF EXISTS StationExams $$
CREATE FUNCTION StationExams(pLogin VARCHAR(255), pExKey VARCHAR(255))
RETURNS LONGTEXT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN (SELECT COALESCE(JSON_ARRAYAGG(JSON_OBJECT('Login', c.Login, 'Exam', x.Exam,
                                                      'Duration', x.Duration / 60, 'ID', x.ID,
                                                      'CID', x.CID, 'AutoResult', x.AutoResult)
                                          ORDER BY x.ID), '[]')
              FROM QZ_Exams x JOIN QZ_Clients c ON c.ID = x.CID
             WHERE x.Active = 'Y' AND c.Login = pLogin AND x.ExKey = pExKey);
END $$

-- Ticket and work numbers are eight characters of the alphabet 0-9, A-Z, a-z. A padded or
-- otherwise different text is no number at all: without this check the PAD SPACE comparison of
-- the column would take "TICKET01 " for "TICKET01".
DROP FUNCTION IF EXISTS IsCodeText $$
CREATE FUNCTION IsCodeText(pCode VARCHAR(64))
RETURNS TINYINT
DETERMINISTIC
NO SQL
SQL SECURITY DEFINER
BEGIN
    RETURN pCode IS NOT NULL AND CHAR_LENGTH(pCode) = 8 AND pCode REGEXP '^[0-9A-Za-z]{8}$';
END $$

DROP FUNCTION IF EXISTS IsStationSession $$

-- An exam that can be applied for: the organizer's and active.
DROP FUNCTION IF EXISTS IsOpenExam $$
CREATE FUNCTION IsOpenExam(pExamID BIGINT, pClientID BIGINT)
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN EXISTS (SELECT 1 FROM QZ_Exams x WHERE x.ID = pExamID AND x.CID = pClientID
                                              AND x.Active = 'Y');
END $$

-- Guessing is slowed here, not only in the station's window: an address that got five wrong
-- ticket numbers for one exam within a minute (or five wrong work numbers of one organizer) is
-- refused for five minutes, for every check and application of that exam, right or wrong; each
-- refusal is logged for the organizer (QZ_Guess_Refusals). Right numbers never count, so a hall
-- of stations behind one address applies freely, and the station checks the check character
-- itself, so a mistyped number seldom reaches the server at all.
--
-- The caller's address: the host part of its login (USER() is the caller's, also in a definer
-- routine). Behind the front it is the station's own address when the front passes it on (PROXY
-- protocol, the server's proxy_protocol_networks), else the front's.
DROP FUNCTION IF EXISTS ClientAddress $$
CREATE FUNCTION ClientAddress()
RETURNS VARCHAR(255)
NOT DETERMINISTIC
NO SQL
SQL SECURITY DEFINER
BEGIN
    RETURN SUBSTRING_INDEX(USER(), '@', -1);
END $$

-- 1 while the caller's address is refused for the exam (pEID 0: the organizer's work numbers);
-- the refusal is counted in its log row.
DROP FUNCTION IF EXISTS GuessesRefused $$
CREATE FUNCTION GuessesRefused(pCID BIGINT, pEID BIGINT)
RETURNS TINYINT
NOT DETERMINISTIC
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DECLARE vRefusal BIGINT DEFAULT NULL;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    SELECT l.RefusalID INTO vRefusal FROM QZ_Guess_Limits l
     WHERE l.Address = ClientAddress() AND l.CID = pCID AND l.EID = pEID
       AND l.RefusedUntil > NOW(3);
    IF vRefusal IS NULL THEN
        RETURN 0;
    END IF;
    UPDATE QZ_Guess_Refusals SET Refused = Refused + 1, LastRefused = NOW(3) WHERE ID = vRefusal;
    RETURN 1;
END $$

-- Counts a wrong number of the caller's address for the exam (pEID 0: a work number); the fifth
-- within a minute refuses the address for five minutes and logs it.
DROP PROCEDURE IF EXISTS NoteWrongNumber $$
CREATE PROCEDURE NoteWrongNumber(IN pCID BIGINT, IN pEID BIGINT)
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DECLARE vAddress VARCHAR(255) DEFAULT ClientAddress();
    DECLARE vFailures INT DEFAULT 0;
    INSERT INTO QZ_Guess_Limits (Address, CID, EID, WindowStart, Failures)
    VALUES (vAddress, pCID, pEID, NOW(3), 1)
    ON DUPLICATE KEY UPDATE
        Failures = IF(WindowStart <= NOW(3) - INTERVAL 60 SECOND, 1, Failures + 1),
        WindowStart = IF(Failures = 1, NOW(3), WindowStart);
    SELECT l.Failures INTO vFailures FROM QZ_Guess_Limits l
     WHERE l.Address = vAddress AND l.CID = pCID AND l.EID = pEID;
    IF vFailures >= 5 THEN
        INSERT INTO QZ_Guess_Refusals (Address, CID, EID, RefusedFrom, RefusedUntil)
        VALUES (vAddress, pCID, pEID, NOW(3), NOW(3) + INTERVAL 300 SECOND);
        UPDATE QZ_Guess_Limits
           SET Failures = 0, RefusedUntil = NOW(3) + INTERVAL 300 SECOND,
               RefusalID = LAST_INSERT_ID()
         WHERE Address = vAddress AND CID = pCID AND EID = pEID;
    END IF;
END $$

-- Station: a ticket of the organizer's active exam: 1 when it is one, 0 when not, 2 while the
-- caller's address is refused for the exam after too many wrong numbers.
DROP FUNCTION IF EXISTS CodeExistsInExamAndClient $$
CREATE FUNCTION CodeExistsInExamAndClient(pCode VARCHAR(64), pExamID BIGINT, pClientID BIGINT)
RETURNS TINYINT
NOT DETERMINISTIC
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DECLARE vFound TINYINT DEFAULT 0;
    IF NOT IsCodeText(pCode) OR NOT IsOpenExam(pExamID, pClientID) THEN
        RETURN 0;
    END IF;
    IF GuessesRefused(pClientID, pExamID) THEN
        RETURN 2;
    END IF;
    SET vFound = EXISTS (SELECT 1 FROM QZ_Tickets t
                         WHERE t.EID = pExamID AND t.CID = pClientID AND t.Code = pCode);
    IF NOT vFound THEN
        CALL NoteWrongNumber(pClientID, pExamID);
    END IF;
    RETURN vFound;
END $$

-- Station: a work number of one of the organizer's groups; 1, 0 or 2 as above, the refusal
-- counted over all of the organizer's exams.
DROP FUNCTION IF EXISTS CodeExistsInClient $$
CREATE FUNCTION CodeExistsInClient(pCode VARCHAR(64), pClientID BIGINT)
RETURNS TINYINT
NOT DETERMINISTIC
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DECLARE vFound TINYINT DEFAULT 0;
    IF NOT IsCodeText(pCode) OR NOT EXISTS (SELECT 1 FROM QZ_Clients c WHERE c.ID = pClientID) THEN
        RETURN 0;
    END IF;
    IF GuessesRefused(pClientID, 0) THEN
        RETURN 2;
    END IF;
    SET vFound = EXISTS (SELECT 1 FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
                         WHERE g.CID = pClientID AND s.GID <> 0 AND s.Identity = pCode);
    IF NOT vFound THEN
        CALL NoteWrongNumber(pClientID, 0);
    END IF;
    RETURN vFound;
END $$

-- Station: application with a ticket. States: 'a' new application; the stored state of the
-- same examinee's earlier application ('a', 'w', 'p', 'f'); 'n' unknown or malformed ticket, or
-- an exam that is not the organizer's active one; 't' the ticket is held by an application under
-- other initials; 'd' these initials are already enrolled with another ticket; 'r' the caller's
-- address is refused for the exam after too many wrong numbers; 'x' failure (also a malformed
-- secret). _SecretTaken is 1 when this call made the application: _Secret is then
-- its secret. An earlier application keeps the secret it was made with.
DROP PROCEDURE IF EXISTS InsertStudentAndExaminer $$
CREATE PROCEDURE InsertStudentAndExaminer(
    IN _Initials VARCHAR(64), IN _Tel VARCHAR(32), IN _Identity VARCHAR(64),
    IN _CID BIGINT, IN _EID BIGINT, IN _Secret VARCHAR(128),
    OUT _LastStudentID BIGINT, OUT _LastExaminerID BIGINT, OUT _State VARCHAR(1),
    OUT _SecretTaken TINYINT)
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vTicket BIGINT DEFAULT 0;
    DECLARE vStudent BIGINT DEFAULT 0;
    DECLARE vExaminer BIGINT DEFAULT 0;
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vInitials VARCHAR(64) DEFAULT '';
    DECLARE vTries INT DEFAULT 0;
    DECLARE vTaken TINYINT DEFAULT 0;
    DECLARE vEnrolled INT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x', _SecretTaken = 0;
    END;

    SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x', _SecretTaken = 0;
    IF NOT IsSecretText(_Secret) THEN
        LEAVE body;
    END IF;
    IF NOT IsCodeText(_Identity) OR NOT IsOpenExam(_EID, _CID) THEN
        SET _State = 'n';
        LEAVE body;
    END IF;
    IF GuessesRefused(_CID, _EID) THEN
        SET _State = 'r';
        LEAVE body;
    END IF;
    -- The reads take no locks: the unique keys of QZ_Enrollments decide. An application that
    -- took the ticket or the initials after these reads leaves this one without its enrollment
    -- (the trigger skips a duplicate) or ends in a deadlock between waiters for the same key;
    -- the next round reads again and finds it. On a cluster, another node's application
    -- surfaces at the commit instead.
    attempt: LOOP
        SET vTries = vTries + 1, vTicket = 0, vExaminer = 0, vTaken = 0;
        START TRANSACTION;
        SELECT t.ID INTO vTicket FROM QZ_Tickets t
         WHERE t.EID = _EID AND t.CID = _CID AND t.Code = _Identity;
        IF vTicket = 0 THEN
            ROLLBACK;
            CALL NoteWrongNumber(_CID, _EID);
            SET _State = 'n';
            LEAVE body;
        END IF;

        SELECT e.ID, e.SID, e.State, n.Initials INTO vExaminer, vStudent, vState, vInitials
          FROM QZ_Enrollments n JOIN QZ_Examiners e ON e.ID = n.ExaminerID
         WHERE n.EID = _EID AND n.Ticket = _Identity;
        IF vExaminer <> 0 THEN
            COMMIT;
            IF vInitials = _Initials THEN
                SET _LastStudentID = vStudent, _LastExaminerID = vExaminer, _State = vState;
            ELSE
                SET _State = 't';
            END IF;
            LEAVE body;
        END IF;

        SELECT n.ExaminerID INTO vExaminer FROM QZ_Enrollments n
         WHERE n.EID = _EID AND n.Initials = _Initials;
        IF vExaminer <> 0 THEN
            COMMIT;
            SET _State = 'd';
            LEAVE body;
        END IF;

        INSERT INTO QZ_Students (GID, Identity, Initials, Tel)
        VALUES (0, _Identity, _Initials, COALESCE(_Tel, ''));
        SET vStudent = LAST_INSERT_ID();
        BEGIN
            -- 1213: a deadlock, or a cluster's failed certification.
            DECLARE CONTINUE HANDLER FOR 1213 SET vTaken = 1;
            -- QZ_Examiners_Enrollment enrolls the application.
            INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime,
                                      Answers, SecretHash)
            VALUES (vStudent, _CID, _EID, 'a', NOW(3), NOW(3), NULL, SHA2(_Secret, 256));
            SET vExaminer = LAST_INSERT_ID(), vEnrolled = 0;
            IF vTaken = 0 THEN
                SELECT COUNT(*) INTO vEnrolled FROM QZ_Enrollments n WHERE n.ExaminerID = vExaminer;
                SET vTaken = IF(vEnrolled = 0, 1, 0);
            END IF;
            IF vTaken = 0 THEN
                COMMIT;
            END IF;
        END;
        IF vTaken = 0 THEN
            SET _LastStudentID = vStudent, _LastExaminerID = vExaminer, _State = 'a',
                _SecretTaken = 1;
            LEAVE body;
        END IF;
        ROLLBACK;
        IF vTries >= 3 THEN
            LEAVE body;
        END IF;
    END LOOP;
END $$

-- Station: application of a group student with a work number. States and the secret as above;
-- 'n' when no group of the organizer has a student with this work number, the number is
-- malformed, or the exam is not the organizer's active one.
DROP PROCEDURE IF EXISTS InsertOrUpdateGroupExaminer $$
CREATE PROCEDURE InsertOrUpdateGroupExaminer(
    IN _CID BIGINT, IN _EID BIGINT, IN _Identity VARCHAR(64), IN _Secret VARCHAR(128),
    OUT _StudentID BIGINT, OUT _ExaminerID BIGINT, OUT _State VARCHAR(1),
    OUT _SecretTaken TINYINT)
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vStudent BIGINT DEFAULT 0;
    DECLARE vExaminer BIGINT DEFAULT 0;
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _StudentID = 0, _ExaminerID = 0, _State = 'x', _SecretTaken = 0;
    END;

    SET _StudentID = 0, _ExaminerID = 0, _State = 'x', _SecretTaken = 0;
    IF NOT IsSecretText(_Secret) THEN
        LEAVE body;
    END IF;
    IF NOT IsCodeText(_Identity) OR NOT IsOpenExam(_EID, _CID) THEN
        SET _State = 'n';
        LEAVE body;
    END IF;
    IF GuessesRefused(_CID, 0) THEN
        SET _State = 'r';
        LEAVE body;
    END IF;
    START TRANSACTION;
    -- The student's row lock makes two applications with one work number take turns.
    SELECT s.ID INTO vStudent FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
     WHERE g.CID = _CID AND s.GID <> 0 AND s.Identity = _Identity
     ORDER BY s.ID LIMIT 1 FOR UPDATE;
    IF vStudent = 0 THEN
        ROLLBACK;
        CALL NoteWrongNumber(_CID, 0);
        SET _State = 'n';
        LEAVE body;
    END IF;

    SELECT e.ID, e.State INTO vExaminer, vState FROM QZ_Examiners e
     WHERE e.SID = vStudent AND e.CID = _CID AND e.EID = _EID
     ORDER BY e.ID LIMIT 1;
    IF vExaminer = 0 THEN
        -- As with a ticket: the write of the student's row makes applications on two cluster
        -- nodes conflict.
        UPDATE QZ_Students SET Applications = Applications + 1 WHERE ID = vStudent;
        INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers,
                                  SecretHash)
        VALUES (vStudent, _CID, _EID, 'a', NOW(3), NOW(3), NULL, SHA2(_Secret, 256));
        SET vExaminer = LAST_INSERT_ID(), vState = 'a', _SecretTaken = 1;
    END IF;
    COMMIT;
    SET _StudentID = vStudent, _ExaminerID = vExaminer, _State = vState;
END $$

-- Station: the heartbeat of a running exam, sent every 30 seconds. pAnswered and pFlagged are the
-- counts of answered and flagged questions (held to 0..100000). pSignals is the place for the
-- station's integrity signals: one text, empty when there is nothing to report, of which the
-- first 1024 characters are kept; its content is the station's own word, kept as sent (the last one replaces the one
-- before) for the organizer to read beside the counts. The server stamps the time it heard the
-- station by its own clock. pState answers with the application's state, so a station learns of
-- an annulment ('f' with Annulled set reads 'x'); only a running application ('p') is recorded;
-- empty when there is no such application or the secret is not its own.
DROP PROCEDURE IF EXISTS StationHeartbeat $$
CREATE PROCEDURE StationHeartbeat(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                  IN pAnswered INT, IN pFlagged INT, IN pSignals TEXT,
                                  OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vAnnulled TINYINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        SET pState = '-';
    END;

    SET pState = '';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    SELECT e.State, e.Annulled INTO vState, vAnnulled FROM QZ_Examiners e WHERE e.ID = pExaminerID;
    IF vAnnulled = 1 THEN
        SET pState = 'x';
        LEAVE body;
    END IF;
    SET pState = vState;
    IF vState <> 'p' THEN
        LEAVE body;
    END IF;
    INSERT INTO QZ_Heartbeats (ExaminerID, AnsweredCount, FlaggedCount, Signals, HeardDateTime)
    VALUES (pExaminerID, LEAST(GREATEST(IFNULL(pAnswered, 0), 0), 100000),
            LEAST(GREATEST(IFNULL(pFlagged, 0), 0), 100000), IFNULL(LEFT(pSignals, 1024), ''),
            NOW(3))
    ON DUPLICATE KEY UPDATE AnsweredCount = VALUES(AnsweredCount),
                            FlaggedCount = VALUES(FlaggedCount), Signals = VALUES(Signals),
                            HeardDateTime = VALUES(HeardDateTime);
END $$

-- Station: the poll while the application waits. pState is the application's state, after an
-- accepted application in 'a' moved on to 'w'; empty when there is no such application (the
-- organizer declined it) or the secret is not its own.
DROP PROCEDURE IF EXISTS PollApplication $$
CREATE PROCEDURE PollApplication(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                 OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vAccepted TINYINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET pState = 'x';
    END;

    SET pState = '';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    SELECT e.State, e.Accepted INTO vState, vAccepted FROM QZ_Examiners e
     WHERE e.ID = pExaminerID FOR UPDATE;
    IF vState = 'a' AND vAccepted = 1 THEN
        UPDATE QZ_Examiners SET State = 'w' WHERE ID = pExaminerID;
        SET vState = 'w';
    END IF;
    COMMIT;
    SET pState = vState;
END $$

-- Station: the start of the run, stamped with the server's clock. An admitted application ('w')
-- enters 'p' with the start time now; a running one ('p', a resumed run) keeps its start.
-- pState is the state after the call (empty: no such application or not its secret), pElapsed
-- the seconds since the start by the server's clock, pInitials the examinee's initials and
-- pSealKey the key of the sealed project (QZ_ExamSeals.SealKey), only for a running application
-- ('p'); empty otherwise, and for an exam that was never sealed.
DROP PROCEDURE IF EXISTS StartApplication $$
CREATE PROCEDURE StartApplication(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                  OUT pState VARCHAR(1), OUT pElapsed BIGINT,
                                  OUT pInitials VARCHAR(64), OUT pSealKey CHAR(64))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET pState = 'x', pElapsed = 0, pInitials = '', pSealKey = '';
    END;

    SET pState = '', pElapsed = 0, pInitials = '', pSealKey = '';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    SELECT e.State INTO vState FROM QZ_Examiners e WHERE e.ID = pExaminerID FOR UPDATE;
    IF vState = 'w' THEN
        UPDATE QZ_Examiners SET State = 'p', StartDateTime = NOW(3) WHERE ID = pExaminerID;
    END IF;
    SELECT e.State, TIMESTAMPDIFF(SECOND, e.StartDateTime, NOW(3)), s.Initials
      INTO pState, pElapsed, pInitials
      FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID WHERE e.ID = pExaminerID;
    IF pState = 'p' THEN
        SELECT k.SealKey INTO pSealKey FROM QZ_Examiners e JOIN QZ_ExamSeals k ON k.ExamID = e.EID
         WHERE e.ID = pExaminerID AND e.Annulled = 0;
    END IF;
    COMMIT;
END $$

-- The last moment a finish of the application counts as on time, by the server's clock: its
-- start as the server stamped it, the exam's duration and the exam's grace (60 seconds unless
-- the organizer set another), which covers the moment a station takes to pack and send.
DROP FUNCTION IF EXISTS ApplicationDeadline $$
CREATE FUNCTION ApplicationDeadline(pExaminerID BIGINT)
RETURNS DATETIME(3)
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN (SELECT TIMESTAMPADD(SECOND, x.Duration + x.GraceSeconds,
                                COALESCE(e.ServerStartDateTime, e.StartDateTime))
              FROM QZ_Examiners e JOIN QZ_Exams x ON x.ID = e.EID WHERE e.ID = pExaminerID);
END $$

-- Station: the finish of a running exam with its packed answers (NULL when there are none),
-- stamped with the server's clock. A finish after the deadline is stored as well, marked Late,
-- unless these very answers were committed to in time (CommitAnswers): a station that finished
-- in time but could not upload keeps its proof. '+' when they are stored, also for a repeated
-- upload of the same answers after a lost reply (which keeps the first finish and its mark);
-- '-' otherwise (no such running exam, not its secret, other answers than the stored ones);
-- 'x' failure.
DROP PROCEDURE IF EXISTS FinishApplication $$
CREATE PROCEDURE FinishApplication(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                   IN pAnswers LONGBLOB, OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vAnnulled TINYINT DEFAULT 1;
    DECLARE vSame TINYINT DEFAULT 0;
    DECLARE vCommitment CHAR(64) DEFAULT NULL;
    DECLARE vCommitted DATETIME(3) DEFAULT NULL;
    DECLARE vDeadline DATETIME(3) DEFAULT NULL;
    DECLARE vLate TINYINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET pState = 'x';
    END;

    SET pState = '-';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    SELECT e.State, e.Annulled, e.Answers <=> pAnswers, e.Commitment, e.CommitmentDateTime
      INTO vState, vAnnulled, vSame, vCommitment, vCommitted
      FROM QZ_Examiners e WHERE e.ID = pExaminerID FOR UPDATE;
    IF vState = 'p' AND vAnnulled = 0 THEN
        SET vDeadline = ApplicationDeadline(pExaminerID);
        SET vLate = COALESCE(NOW(3) > vDeadline, 0)
                AND NOT COALESCE(vCommitment = SHA2(pAnswers, 256) AND vCommitted <= vDeadline, 0);
        UPDATE QZ_Examiners SET State = 'f', Answers = pAnswers, FinishDateTime = NOW(3),
                                Late = vLate
         WHERE ID = pExaminerID;
        SET pState = '+';
    ELSEIF vState = 'f' AND vAnnulled = 0 AND vSame = 1 THEN
        SET pState = '+';
    END IF;
    COMMIT;
END $$

-- A SHA-256 as the stations send it: 64 lowercase hexadecimal digits.
DROP FUNCTION IF EXISTS IsSha256Text $$
CREATE FUNCTION IsSha256Text(pHash VARCHAR(128))
RETURNS TINYINT
DETERMINISTIC
NO SQL
SQL SECURITY DEFINER
BEGIN
    RETURN pHash IS NOT NULL AND CHAR_LENGTH(pHash) = 64 AND pHash REGEXP '^[0-9a-f]{64}$';
END $$

-- Station: the commitment to the answers of a running exam, sent at the finish before their
-- upload and again with every retry: pAnswersHash is the SHA-256 (hex) of exactly the packed
-- answers the station will upload. The server stamps it with its clock; an upload of these
-- answers counts as on time when their commitment came before the deadline, however late the
-- upload itself comes. Before the deadline a new commitment replaces the one before; a repeated
-- one keeps its first time; after the deadline nothing is stored, so a late commitment never
-- takes the place of one made in time. '+' when a commitment of these answers made in time is
-- on record; 'l' when it comes too late (nothing changed); '-' when there is no such running
-- exam or the secret is not its own; 'x' failure (also a malformed hash).
DROP PROCEDURE IF EXISTS CommitAnswers $$
CREATE PROCEDURE CommitAnswers(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                               IN pAnswersHash VARCHAR(128), OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vAnnulled TINYINT DEFAULT 1;
    DECLARE vCommitment CHAR(64) DEFAULT NULL;
    DECLARE vCommitted DATETIME(3) DEFAULT NULL;
    DECLARE vDeadline DATETIME(3) DEFAULT NULL;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET pState = 'x';
    END;

    SET pState = 'x';
    IF NOT IsSha256Text(pAnswersHash) THEN
        LEAVE body;
    END IF;
    SET pState = '-';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    SELECT e.State, e.Annulled, e.Commitment, e.CommitmentDateTime
      INTO vState, vAnnulled, vCommitment, vCommitted
      FROM QZ_Examiners e WHERE e.ID = pExaminerID FOR UPDATE;
    IF vState <> 'p' OR vAnnulled <> 0 THEN
        ROLLBACK;
        LEAVE body;
    END IF;
    SET vDeadline = ApplicationDeadline(pExaminerID);
    IF vCommitment <=> pAnswersHash AND vCommitted <= vDeadline THEN
        SET pState = '+';
    ELSEIF NOW(3) > vDeadline THEN
        SET pState = 'l';
    ELSE
        UPDATE QZ_Examiners SET Commitment = pAnswersHash, CommitmentDateTime = NOW(3)
         WHERE ID = pExaminerID;
        SET pState = '+';
    END IF;
    COMMIT;
END $$

-- Station: the receipt of its stored answers: the SHA-256 (hex) of the answer record as stored
-- and the server's finish time as its clock wrote it ("yyyy-mm-dd hh:mm:ss"). Both empty unless
-- the application is finished with answers and not annulled, and the secret is its own.
DROP PROCEDURE IF EXISTS ApplicationReceipt $$
CREATE PROCEDURE ApplicationReceipt(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                    OUT pFingerprint VARCHAR(64), OUT pFinish VARCHAR(19))
READS SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    SET pFingerprint = '', pFinish = '';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    SELECT SHA2(e.Answers, 256), DATE_FORMAT(e.FinishDateTime, '%Y-%m-%d %H:%i:%s')
      INTO pFingerprint, pFinish
      FROM QZ_Examiners e
     WHERE e.ID = pExaminerID AND e.State = 'f' AND e.Annulled = 0 AND e.Answers IS NOT NULL;
    SET pFingerprint = COALESCE(pFingerprint, ''), pFinish = COALESCE(pFinish, '');
END $$

-- Station: the examinee refused to finish a running exam: the record is marked annulled and
-- closed, its answers dropped. '+' when it was annulled; '-' for a record that is not running
-- (waiting, finished, annulled), which stays as it is, or a secret that is not its own.
DROP PROCEDURE IF EXISTS AnnulateExaminerResult $$
CREATE PROCEDURE AnnulateExaminerResult(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                        OUT _State VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _State = '-';
    END;

    SET _State = '-';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    UPDATE QZ_Examiners SET Annulled = 1, State = 'f', Answers = NULL, FinishDateTime = NOW(3)
     WHERE ID = pExaminerID AND State = 'p' AND Annulled = 0;
    SET _State = IF(ROW_COUNT() > 0, '+', '-');
    COMMIT;
END $$

-- Station: the examinee withdraws an application that waits for the organizer ('a'): it goes,
-- and a ticket examinee's student row with it; a group student stays. '+' when withdrawn, '-'
-- otherwise (not waiting, gone, or not its secret).
DROP PROCEDURE IF EXISTS WithdrawApplication $$
CREATE PROCEDURE WithdrawApplication(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                     OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vStudent BIGINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET pState = 'x';
    END;

    SET pState = '-';
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    START TRANSACTION;
    SELECT e.SID INTO vStudent FROM QZ_Examiners e
     WHERE e.ID = pExaminerID AND e.State = 'a' AND e.Annulled = 0 FOR UPDATE;
    IF vStudent = 0 THEN
        ROLLBACK;
        LEAVE body;
    END IF;
    DELETE FROM QZ_Examiners WHERE ID = pExaminerID;
    DELETE FROM QZ_Students WHERE ID = vStudent AND GID = 0
       AND NOT EXISTS (SELECT 1 FROM QZ_Examiners e WHERE e.SID = vStudent);
    COMMIT;
    SET pState = '+';
END $$

-- Station: the SHA-256 (hex) of the published project of the application's exam, checked
-- against the download; NULL when none was published or the secret is not the application's.
DROP FUNCTION IF EXISTS ApplicationProjectHash $$
CREATE FUNCTION ApplicationProjectHash(pExaminerID BIGINT, pSecret VARCHAR(128))
RETURNS CHAR(64)
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT x.ProjectHash FROM QZ_Examiners e JOIN QZ_Exams x ON x.ID = e.EID
             WHERE e.ID = pExaminerID);
END $$

-- Station: the key of the advert pages of the application's sealed exam
-- (QZ_ExamSeals.AdvertKey), once the organizer accepted it ('w') and while it runs ('p'); NULL
-- before, after the finish, for an exam that was never sealed, or when the secret is not the
-- application's.
DROP FUNCTION IF EXISTS ApplicationAdvertKey $$
CREATE FUNCTION ApplicationAdvertKey(pExaminerID BIGINT, pSecret VARCHAR(128))
RETURNS CHAR(64)
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT k.AdvertKey FROM QZ_Examiners e JOIN QZ_ExamSeals k ON k.ExamID = e.EID
             WHERE e.ID = pExaminerID AND e.State IN ('w', 'p') AND e.Annulled = 0);
END $$

-- Station: the answer keys of the application's exam (the key list of QZ_ExamKeys), for its
-- result sheet once its run is over: only for a finished application whose answers are stored
-- and that is not annulled, of an exam that shows the examinee the result (AutoResult); NULL
-- otherwise, also when the secret is not the application's.
DROP FUNCTION IF EXISTS ApplicationAnswerKeys $$
CREATE FUNCTION ApplicationAnswerKeys(pExaminerID BIGINT, pSecret VARCHAR(128))
RETURNS LONGTEXT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        RETURN NULL;
    END IF;
    RETURN (SELECT k.AnswerKeys FROM QZ_Examiners e JOIN QZ_Exams x ON x.ID = e.EID
              JOIN QZ_ExamKeys k ON k.EID = e.EID
             WHERE e.ID = pExaminerID AND e.State = 'f' AND e.Annulled = 0
               AND e.Answers IS NOT NULL AND x.AutoResult = 'Y');
END $$

-- Station: a running exam's integrity signals, a small JSON object, replacing the ones stored
-- before. '+' when stored; '-' when the application is not running (a finished or annulled record
-- keeps the signals it had) or the secret is not its own. Anything but a JSON object is an error.
DROP PROCEDURE IF EXISTS StoreExaminerSignals $$
CREATE PROCEDURE StoreExaminerSignals(IN pExaminerID BIGINT, IN pSecret VARCHAR(128),
                                      IN pSignals VARCHAR(2000), OUT pState VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    SET pState = '-';
    IF pSignals IS NULL OR NOT JSON_VALID(pSignals) OR JSON_TYPE(pSignals) <> 'OBJECT' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The signals are not a JSON object';
    END IF;
    IF NOT ApplicationSecretMatches(pExaminerID, pSecret) THEN
        LEAVE body;
    END IF;
    UPDATE QZ_Examiners SET Signals = pSignals
     WHERE ID = pExaminerID AND State = 'p' AND Annulled = 0;
    SET pState = IF(ROW_COUNT() > 0, '+', '-');
END $$

-- Every ticket application is enrolled as it is made, by whoever makes it (the application
-- routine, the organizer's tools): its ticket and initials become the keys of QZ_Enrollments. One
-- whose ticket or initials an earlier application of the exam holds stays without, as the
-- applications of an older deployment that shared them (db init names those); the application
-- routine finds it so and does not keep it.
DROP TRIGGER IF EXISTS QZ_Examiners_Enrollment $$
CREATE TRIGGER QZ_Examiners_Enrollment AFTER INSERT ON QZ_Examiners
FOR EACH ROW
BEGIN
    INSERT IGNORE INTO QZ_Enrollments (ExaminerID, EID, Ticket, Initials)
    SELECT NEW.ID, NEW.EID, s.Identity, s.Initials FROM QZ_Students s
     WHERE s.ID = NEW.SID AND s.GID = 0;
END $$

-- The workflow of an application: it leaves 'a' only once the organizer set Accepted. The
-- trigger stamps ServerStartDateTime when a row first enters 'p' and ServerFinishDateTime when
-- it enters 'f', for every account. The stations' own changes are held to the workflow by the
-- routines above, their only way to the table.
DROP TRIGGER IF EXISTS QZ_Examiners_Acceptance $$
DROP TRIGGER IF EXISTS QZ_Examiners_Workflow $$
CREATE TRIGGER QZ_Examiners_Workflow BEFORE UPDATE ON QZ_Examiners
FOR EACH ROW
BEGIN
    IF OLD.State = 'a' AND NEW.State <> 'a' AND NEW.Accepted = 0 THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The organizer has not accepted this application yet';
    END IF;
    IF NEW.State = 'p' AND NOT (OLD.State <=> 'p') AND NEW.ServerStartDateTime IS NULL THEN
        SET NEW.ServerStartDateTime = NOW(3);
    END IF;
    IF NEW.State = 'f' AND NOT (OLD.State <=> 'f') THEN
        SET NEW.ServerFinishDateTime = NOW(3);
    END IF;
END $$

-- The stations delete only through WithdrawApplication now.
DROP TRIGGER IF EXISTS QZ_Examiners_Withdrawal $$
DROP TRIGGER IF EXISTS QZ_Students_Withdrawal $$

-- Stations cannot lock the organizer out: a station statement that runs for ten seconds, or a
-- station transaction left idle for ten seconds (its row locks would hold the organizer's
-- accept), ends with its session. Nor can they hoard connections: a station session idle for a
-- minute ends too (a station polls every 11 seconds and logs in again when its connection is
-- gone). A station can change its own session limits, so the server enforces this from outside,
-- every five seconds (the event scheduler must be on).
DROP PROCEDURE IF EXISTS EndStalledStationSessions $$
CREATE PROCEDURE EndStalledStationSessions()
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DECLARE vDone INT DEFAULT 0;
    DECLARE vSession BIGINT;
    DECLARE vStalled CURSOR FOR
        SELECT p.ID FROM information_schema.PROCESSLIST p
          JOIN QZ_Station_Accounts a
            ON a.UserName = CONVERT(p.USER USING utf8mb4) COLLATE utf8mb4_bin
         WHERE p.TIME >= 10
           AND (p.COMMAND = 'Query'
                OR (p.COMMAND = 'Sleep' AND p.TIME >= 60)
                OR (p.COMMAND = 'Sleep' AND EXISTS (SELECT 1 FROM information_schema.INNODB_TRX t
                                                     WHERE t.trx_mysql_thread_id = p.ID)));
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET vDone = 1;
    -- A cursor that cannot be read ends this round: carrying on past a failed fetch would
    -- never see the end of the rows and loop without end.
    DECLARE EXIT HANDLER FOR SQLEXCEPTION BEGIN END;
    OPEN vStalled;
    stalled: LOOP
        FETCH vStalled INTO vSession;
        IF vDone THEN
            LEAVE stalled;
        END IF;
        BEGIN
            -- A session that ended in the meantime is no error.
            DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
            KILL vSession;
        END;
    END LOOP;
    CLOSE vStalled;
END $$

DROP EVENT IF EXISTS QZ_Station_Watchdog $$
CREATE EVENT QZ_Station_Watchdog ON SCHEDULE EVERY 5 SECOND
DO CALL EndStalledStationSessions() $$

-- The counts of wrong numbers are forgotten a day after their last minute and refusal, so an
-- address that guessed once keeps no row for ever; the organizer's log of refusals stays. Hourly,
-- on the server that made the event (on a cluster the deletions reach the other nodes).
DROP PROCEDURE IF EXISTS ForgetOldWrongNumbers $$
CREATE PROCEDURE ForgetOldWrongNumbers()
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    DELETE FROM QZ_Guess_Limits
     WHERE WindowStart < NOW(3) - INTERVAL 1 DAY
       AND (RefusedUntil IS NULL OR RefusedUntil < NOW(3) - INTERVAL 1 DAY);
END $$

DROP EVENT IF EXISTS QZ_Guess_Cleanup $$
CREATE EVENT QZ_Guess_Cleanup ON SCHEDULE EVERY 1 HOUR
DO CALL ForgetOldWrongNumbers() $$

DELIMITER ;
