-- Stored functions, procedures and the acceptance trigger of a Pollaris deployment.
-- Statements end with the delimiter in force; "DELIMITER $$" switches it as in the mysql client.
-- Routine parameters are prefixed so they never shadow a column of the same name.

DELIMITER $$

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

-- True when the current login is one of the stations' accounts (QZ_Station_Accounts), whose
-- changes the triggers hold to the workflow. USER() is the client's login, also inside routines
-- and triggers that run with their definer's rights.
DROP FUNCTION IF EXISTS IsStationSession $$
CREATE FUNCTION IsStationSession()
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN EXISTS (SELECT 1 FROM QZ_Station_Accounts a
                   WHERE a.UserName = SUBSTRING_INDEX(USER(), '@', 1));
END $$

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

DROP FUNCTION IF EXISTS CodeExistsInExamAndClient $$
CREATE FUNCTION CodeExistsInExamAndClient(pCode VARCHAR(64), pExamID BIGINT, pClientID BIGINT)
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN IsCodeText(pCode) AND IsOpenExam(pExamID, pClientID)
       AND EXISTS (SELECT 1 FROM QZ_Tickets t
                   WHERE t.EID = pExamID AND t.CID = pClientID AND t.Code = pCode);
END $$

DROP FUNCTION IF EXISTS CodeExistsInClient $$
CREATE FUNCTION CodeExistsInClient(pCode VARCHAR(64), pClientID BIGINT)
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN IsCodeText(pCode)
       AND EXISTS (SELECT 1 FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
                   WHERE g.CID = pClientID AND s.GID <> 0 AND s.Identity = pCode);
END $$

-- Application with a ticket. States: 'a' new application; the stored state of the same
-- examinee's earlier application ('a', 'w', 'p', 'f'); 'n' unknown or malformed ticket, or an
-- exam that is not the organizer's active one; 'd' the ticket is
-- held by someone with other initials, or these initials are already enrolled with another
-- ticket; 'x' failure.
DROP PROCEDURE IF EXISTS InsertStudentAndExaminer $$
CREATE PROCEDURE InsertStudentAndExaminer(
    IN _Initials VARCHAR(64), IN _Tel VARCHAR(32), IN _Identity VARCHAR(64),
    IN _CID BIGINT, IN _EID BIGINT,
    IN _StartDateTime DATETIME(3), IN _FinishDateTime DATETIME(3),
    OUT _LastStudentID BIGINT, OUT _LastExaminerID BIGINT, OUT _State VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vTicket BIGINT DEFAULT 0;
    DECLARE vStudent BIGINT DEFAULT 0;
    DECLARE vExaminer BIGINT DEFAULT 0;
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vInitials VARCHAR(64) DEFAULT '';
    DECLARE vExam BIGINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x';
    END;

    SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x';
    IF NOT IsCodeText(_Identity) OR NOT IsOpenExam(_EID, _CID) THEN
        SET _State = 'n';
        LEAVE body;
    END IF;
    START TRANSACTION;
    -- Applications to one exam take turns, so the checks below can read the exam's
    -- applications without locks: a condition that locked the range it read (a condition of a
    -- procedure is a locking read) made applicants deadlock each other, many at once.
    SELECT x.ID INTO vExam FROM QZ_Exams x WHERE x.ID = _EID FOR UPDATE;
    -- Locking the ticket row makes two stations with the same ticket take turns.
    SELECT t.ID INTO vTicket FROM QZ_Tickets t
     WHERE t.EID = _EID AND t.CID = _CID AND t.Code = _Identity FOR UPDATE;
    IF vTicket = 0 THEN
        ROLLBACK;
        SET _State = 'n';
        LEAVE body;
    END IF;

    SELECT e.ID, e.SID, e.State, s.Initials INTO vExaminer, vStudent, vState, vInitials
      FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID
     WHERE e.CID = _CID AND e.EID = _EID AND s.GID = 0 AND s.Identity = _Identity
     ORDER BY e.ID LIMIT 1;
    IF vExaminer <> 0 THEN
        COMMIT;
        IF vInitials = _Initials THEN
            SET _LastStudentID = vStudent, _LastExaminerID = vExaminer, _State = vState;
        ELSE
            SET _State = 'd';
        END IF;
        LEAVE body;
    END IF;

    -- A plain SELECT reads without locks, and sees every application that came before this
    -- one, since those were committed before the exam's lock was granted.
    SET vExaminer = 0;
    SELECT e.ID INTO vExaminer FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID
     WHERE e.CID = _CID AND e.EID = _EID AND s.GID = 0 AND s.Initials = _Initials LIMIT 1;
    IF vExaminer <> 0 THEN
        COMMIT;
        SET _State = 'd';
        LEAVE body;
    END IF;

    -- A write of the ticket's row: on a cluster, of two such applications on two nodes only the
    -- first to commit stands, the other fails ('x') and its repetition finds the first.
    UPDATE QZ_Tickets SET Applications = Applications + 1 WHERE ID = vTicket;
    INSERT INTO QZ_Students (GID, Identity, Initials, Tel) VALUES (0, _Identity, _Initials, _Tel);
    SET vStudent = LAST_INSERT_ID();
    INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers)
    VALUES (vStudent, _CID, _EID, 'a', _StartDateTime, _FinishDateTime, NULL);
    SET vExaminer = LAST_INSERT_ID();
    COMMIT;
    SET _LastStudentID = vStudent, _LastExaminerID = vExaminer, _State = 'a';
END $$

-- Application of a group student with a work number. States as above; 'n' when no group of
-- the organizer has a student with this work number, the number is malformed, or the exam is not
-- the organizer's active one.
DROP PROCEDURE IF EXISTS InsertOrUpdateGroupExaminer $$
CREATE PROCEDURE InsertOrUpdateGroupExaminer(
    IN _CID BIGINT, IN _EID BIGINT, IN _Identity VARCHAR(64),
    IN _StartDateTime DATETIME(3), IN _FinishDateTime DATETIME(3),
    OUT _StudentID BIGINT, OUT _ExaminerID BIGINT, OUT _State VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
body: BEGIN
    DECLARE vStudent BIGINT DEFAULT 0;
    DECLARE vExaminer BIGINT DEFAULT 0;
    DECLARE vState VARCHAR(1) DEFAULT '';
    DECLARE vExam BIGINT DEFAULT 0;
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _StudentID = 0, _ExaminerID = 0, _State = 'x';
    END;

    SET _StudentID = 0, _ExaminerID = 0, _State = 'x';
    IF NOT IsCodeText(_Identity) OR NOT IsOpenExam(_EID, _CID) THEN
        SET _State = 'n';
        LEAVE body;
    END IF;
    START TRANSACTION;
    -- In turn with the exam's other applications, as above.
    SELECT x.ID INTO vExam FROM QZ_Exams x WHERE x.ID = _EID FOR UPDATE;
    SELECT s.ID INTO vStudent FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
     WHERE g.CID = _CID AND s.GID <> 0 AND s.Identity = _Identity
     ORDER BY s.ID LIMIT 1 FOR UPDATE;
    IF vStudent = 0 THEN
        ROLLBACK;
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
        INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers)
        VALUES (vStudent, _CID, _EID, 'a', _StartDateTime, _FinishDateTime, NULL);
        SET vExaminer = LAST_INSERT_ID(), vState = 'a';
    END IF;
    COMMIT;
    SET _StudentID = vStudent, _ExaminerID = vExaminer, _State = vState;
END $$

-- The examinee refused to finish a running exam: the record is marked annulled and closed, its
-- answers dropped. A record that is not running (waiting, finished, annulled) stays as it is.
DROP PROCEDURE IF EXISTS AnnulateExaminerResult $$
CREATE PROCEDURE AnnulateExaminerResult(IN StudentID BIGINT, IN ExaminerID BIGINT, OUT _State VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    UPDATE QZ_Examiners SET Annulled = 1, State = 'f', Answers = NULL
     WHERE ID = ExaminerID AND SID = StudentID AND State = 'p' AND Annulled = 0;
    SET _State = IF(ROW_COUNT() > 0, '+', '-');
END $$

-- The workflow of an application, held against the stations' account (the organizer's console
-- and the all-rights account are trusted). The transitions a station may make:
--   a -> a   nothing changes (a poll before the organizer's acceptance is refused by the rule below)
--   a -> w   the acceptance poll, only once the organizer set Accepted
--   w -> w   a poll of an application that was already accepted
--   w -> p   the start of the exam
--   p -> p   the start time and finish time of the run, or a resumed run marking its start again
--   p -> f   the finish, with the answers; or the annulment (AnnulateExaminerResult)
-- Rows in 'f' (finished or annulled) are frozen. Answers change only with p -> f. The station's
-- start time is set once, in 'p', within five minutes of the server's own start stamp; at the
-- finish it keeps its stored value whatever the station sends. Accepted, the keys and the
-- server's stamps are never the station's to change. For every account the trigger stamps
-- ServerStartDateTime when a row first enters 'p' and ServerFinishDateTime when it enters 'f'.
DROP TRIGGER IF EXISTS QZ_Examiners_Acceptance $$
DROP TRIGGER IF EXISTS QZ_Examiners_Workflow $$
CREATE TRIGGER QZ_Examiners_Workflow BEFORE UPDATE ON QZ_Examiners
FOR EACH ROW
BEGIN
    IF OLD.State = 'a' AND NEW.State <> 'a' AND NEW.Accepted = 0 THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The organizer has not accepted this application yet';
    END IF;

    IF IsStationSession() THEN
        IF NOT (NEW.ID <=> OLD.ID AND NEW.SID <=> OLD.SID AND NEW.CID <=> OLD.CID
                AND NEW.EID <=> OLD.EID AND NEW.Accepted <=> OLD.Accepted
                AND NEW.ServerStartDateTime <=> OLD.ServerStartDateTime
                AND NEW.ServerFinishDateTime <=> OLD.ServerFinishDateTime
                AND NEW.StartFixed <=> OLD.StartFixed) THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'A station cannot change these columns';
        END IF;
        IF OLD.State = 'f' OR OLD.Annulled <> 0 THEN
            -- A repeated upload of the same finish (a retry after a lost answer) changes nothing.
            IF NOT (NEW.State <=> OLD.State AND NEW.StartDateTime <=> OLD.StartDateTime
                    AND NEW.FinishDateTime <=> OLD.FinishDateTime AND NEW.Answers <=> OLD.Answers
                    AND NEW.Annulled <=> OLD.Annulled) THEN
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'This application is closed';
            END IF;
        ELSEIF NOT ((OLD.State = 'a' AND NEW.State IN ('a', 'w'))
                OR (OLD.State = 'w' AND NEW.State IN ('w', 'p'))
                OR (OLD.State = 'p' AND NEW.State IN ('p', 'f'))) THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'This change of state is not part of the workflow';
        END IF;
        IF OLD.State = 'a' AND NOT (NEW.StartDateTime <=> OLD.StartDateTime
                                    AND NEW.FinishDateTime <=> OLD.FinishDateTime) THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The organizer has not accepted this application yet';
        END IF;
        IF NOT (NEW.Annulled <=> OLD.Annulled)
           AND NOT (OLD.State = 'p' AND NEW.State = 'f' AND NEW.Annulled = 1 AND NEW.Answers IS NULL) THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Only a running exam can be annulled';
        END IF;
        IF NOT (NEW.Answers <=> OLD.Answers) AND NOT (OLD.State = 'p' AND NEW.State = 'f') THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Answers are stored only when a running exam finishes';
        END IF;
        IF NOT (NEW.FinishDateTime <=> OLD.FinishDateTime) AND OLD.State <> 'p' THEN
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The finish time is set only while the exam runs';
        END IF;
        IF NOT (NEW.StartDateTime <=> OLD.StartDateTime) THEN
            IF NEW.State = 'f' THEN
                SET NEW.StartDateTime = OLD.StartDateTime;
            ELSEIF OLD.State = 'p' AND OLD.StartFixed = 0 AND NEW.StartDateTime IS NOT NULL
                   AND OLD.ServerStartDateTime IS NOT NULL
                   AND NOW(3) < OLD.ServerStartDateTime + INTERVAL 5 MINUTE THEN
                SET NEW.StartFixed = 1;
            ELSE
                SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The start time of a run is set once, when it starts';
            END IF;
        END IF;
    END IF;

    IF NEW.State = 'p' AND NOT (OLD.State <=> 'p') AND NEW.ServerStartDateTime IS NULL THEN
        SET NEW.ServerStartDateTime = NOW(3);
    END IF;
    IF NEW.State = 'f' AND NOT (OLD.State <=> 'f') THEN
        SET NEW.ServerFinishDateTime = NOW(3);
    END IF;
END $$

-- A station deletes only through the withdrawal: its application while it is still in 'a', then a
-- ticket examinee's student row once no application of it is left. Deleting a student cascades
-- to its applications without firing their trigger, so the student's own trigger checks that.
DROP TRIGGER IF EXISTS QZ_Examiners_Withdrawal $$
CREATE TRIGGER QZ_Examiners_Withdrawal BEFORE DELETE ON QZ_Examiners
FOR EACH ROW
BEGIN
    IF IsStationSession() AND NOT (OLD.State = 'a' AND OLD.Annulled = 0) THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Only an application that waits for acceptance can be withdrawn';
    END IF;
END $$

DROP TRIGGER IF EXISTS QZ_Students_Withdrawal $$
CREATE TRIGGER QZ_Students_Withdrawal BEFORE DELETE ON QZ_Students
FOR EACH ROW
BEGIN
    IF IsStationSession()
       AND (OLD.GID <> 0 OR EXISTS (SELECT 1 FROM QZ_Examiners e WHERE e.SID = OLD.ID)) THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Only a ticket examinee without applications can be removed';
    END IF;
END $$

-- Stations cannot lock the organizer out: a station statement that runs for ten seconds, or a
-- station transaction left idle for ten seconds (its row locks would hold the organizer's
-- accept), ends with its session. A station can change its own session limits, so the server
-- enforces this from outside, every five seconds (the event scheduler must be on).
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

DELIMITER ;
