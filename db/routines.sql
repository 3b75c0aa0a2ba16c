-- Stored functions, procedures and the acceptance trigger of a Pollaris deployment.
-- Statements end with the delimiter in force; "DELIMITER $$" switches it as in the mysql client.
-- Routine parameters are prefixed so they never shadow a column of the same name.

DELIMITER $$

DROP FUNCTION IF EXISTS CodeExistsInExamAndClient $$
CREATE FUNCTION CodeExistsInExamAndClient(pCode VARCHAR(64), pExamID BIGINT, pClientID BIGINT)
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN EXISTS (SELECT 1 FROM QZ_Tickets t
                   WHERE t.EID = pExamID AND t.CID = pClientID AND t.Code = pCode);
END $$

DROP FUNCTION IF EXISTS CodeExistsInClient $$
CREATE FUNCTION CodeExistsInClient(pCode VARCHAR(64), pClientID BIGINT)
RETURNS TINYINT
READS SQL DATA
SQL SECURITY DEFINER
BEGIN
    RETURN EXISTS (SELECT 1 FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
                   WHERE g.CID = pClientID AND s.GID <> 0 AND s.Identity = pCode);
END $$

-- Application with a ticket. States: 'a' new application; the stored state of the same
-- examinee's earlier application ('a', 'w', 'p', 'f'); 'n' unknown ticket; 'd' the ticket is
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
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x';
    END;

    SET _LastStudentID = 0, _LastExaminerID = 0, _State = 'x';
    START TRANSACTION;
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

    IF EXISTS (SELECT 1 FROM QZ_Examiners e JOIN QZ_Students s ON s.ID = e.SID
                WHERE e.CID = _CID AND e.EID = _EID AND s.GID = 0 AND s.Initials = _Initials) THEN
        COMMIT;
        SET _State = 'd';
        LEAVE body;
    END IF;

    INSERT INTO QZ_Students (GID, Identity, Initials, Tel) VALUES (0, _Identity, _Initials, _Tel);
    SET vStudent = LAST_INSERT_ID();
    INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers)
    VALUES (vStudent, _CID, _EID, 'a', _StartDateTime, _FinishDateTime, NULL);
    SET vExaminer = LAST_INSERT_ID();
    COMMIT;
    SET _LastStudentID = vStudent, _LastExaminerID = vExaminer, _State = 'a';
END $$

-- Application of a group student with a work number. States as above; 'n' when no group of
-- the organizer has a student with this work number or the exam is not the organizer's.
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
    DECLARE CONTINUE HANDLER FOR NOT FOUND BEGIN END;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        ROLLBACK;
        SET _StudentID = 0, _ExaminerID = 0, _State = 'x';
    END;

    SET _StudentID = 0, _ExaminerID = 0, _State = 'x';
    START TRANSACTION;
    SELECT s.ID INTO vStudent FROM QZ_Students s JOIN QZ_Groups g ON g.ID = s.GID
     WHERE g.CID = _CID AND s.GID <> 0 AND s.Identity = _Identity
     ORDER BY s.ID LIMIT 1 FOR UPDATE;
    IF vStudent = 0 OR NOT EXISTS (SELECT 1 FROM QZ_Exams x WHERE x.ID = _EID AND x.CID = _CID) THEN
        ROLLBACK;
        SET _State = 'n';
        LEAVE body;
    END IF;

    SELECT e.ID, e.State INTO vExaminer, vState FROM QZ_Examiners e
     WHERE e.SID = vStudent AND e.CID = _CID AND e.EID = _EID
     ORDER BY e.ID LIMIT 1;
    IF vExaminer = 0 THEN
        INSERT INTO QZ_Examiners (SID, CID, EID, State, StartDateTime, FinishDateTime, Answers)
        VALUES (vStudent, _CID, _EID, 'a', _StartDateTime, _FinishDateTime, NULL);
        SET vExaminer = LAST_INSERT_ID(), vState = 'a';
    END IF;
    COMMIT;
    SET _StudentID = vStudent, _ExaminerID = vExaminer, _State = vState;
END $$

-- The examinee refused to finish: the record is marked annulled and closed, its answers dropped.
DROP PROCEDURE IF EXISTS AnnulateExaminerResult $$
CREATE PROCEDURE AnnulateExaminerResult(IN StudentID BIGINT, IN ExaminerID BIGINT, OUT _State VARCHAR(1))
MODIFIES SQL DATA
SQL SECURITY DEFINER
BEGIN
    UPDATE QZ_Examiners SET Annulled = 1, State = 'f', Answers = NULL
     WHERE ID = ExaminerID AND SID = StudentID;
    SET _State = IF(ROW_COUNT() > 0, '+', '-');
END $$

-- The organizer's acceptance: a waiting application leaves state 'a' only once the organizer
-- set Accepted, which the station's account cannot write.
DROP TRIGGER IF EXISTS QZ_Examiners_Acceptance $$
CREATE TRIGGER QZ_Examiners_Acceptance BEFORE UPDATE ON QZ_Examiners
FOR EACH ROW
BEGIN
    IF OLD.State = 'a' AND NEW.State <> 'a' AND NEW.Accepted = 0 THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The organizer has not accepted this application yet';
    END IF;
END $$

DELIMITER ;
