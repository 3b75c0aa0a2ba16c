-- Tables of one Pollaris deployment, for MariaDB 10.5+ and MySQL 8.
-- The database is created with utf8mb4_bin, so logins, exam passwords, tickets and work numbers
-- are stored and compared exactly as typed (no case folding, no accent folding).

CREATE TABLE IF NOT EXISTS QZ_Clients (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    Login VARCHAR(64) NOT NULL,
    Name VARCHAR(255) NOT NULL DEFAULT '',
    PRIMARY KEY (ID),
    UNIQUE KEY UQ_Clients_Login (Login)
) ENGINE = InnoDB;

CREATE TABLE IF NOT EXISTS QZ_Exams (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    CID BIGINT NOT NULL,
    Exam VARCHAR(255) NOT NULL,
    Duration INT NOT NULL DEFAULT 0,              -- seconds
    ExKey VARCHAR(8) NOT NULL,
    Active CHAR(1) NOT NULL DEFAULT 'N',           -- 'Y': can be taken
    AutoResult CHAR(1) NOT NULL DEFAULT 'N',       -- 'Y': the result sheet is shown at the end
    ProjectHash CHAR(64) NULL,                     -- SHA-256 (hex) of the published project
    GraceSeconds INT NOT NULL DEFAULT 60,          -- on time until start + Duration + this
    PRIMARY KEY (ID),
    KEY IX_Exams_Search (CID, Active, ExKey),
    CONSTRAINT FK_Exams_Client FOREIGN KEY (CID) REFERENCES QZ_Clients (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- The keys of a published exam, a fresh pair at every `pollaris-admin exam publish`: the file on
-- the file store is sealed, its advert pages under AdvertKey and the project under SealKey (64
-- hexadecimal digits each). The organizer's account reads them; a station only through its
-- routines: AdvertKey once its application is accepted, SealKey when its run starts.
CREATE TABLE IF NOT EXISTS QZ_ExamSeals (
    ExamID BIGINT NOT NULL,
    SealKey CHAR(64) NOT NULL,
    AdvertKey CHAR(64) NOT NULL,
    PRIMARY KEY (ExamID),
    CONSTRAINT FK_ExamSeals_Exam FOREIGN KEY (ExamID) REFERENCES QZ_Exams (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

CREATE TABLE IF NOT EXISTS QZ_Groups (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    CID BIGINT NOT NULL,
    Name VARCHAR(255) NOT NULL,
    PRIMARY KEY (ID),
    UNIQUE KEY UQ_Groups_Name (CID, Name),
    CONSTRAINT FK_Groups_Client FOREIGN KEY (CID) REFERENCES QZ_Clients (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- GID is 0 for an examinee who applied with a ticket, so it carries no foreign key.
CREATE TABLE IF NOT EXISTS QZ_Students (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    GID BIGINT NOT NULL DEFAULT 0,
    Identity VARCHAR(64) NOT NULL,                 -- ticket number or group work number
    Initials VARCHAR(64) NOT NULL DEFAULT '',
    Tel VARCHAR(32) NOT NULL DEFAULT '',
    Applications INT NOT NULL DEFAULT 0,          -- see QZ_Tickets.Applications
    PRIMARY KEY (ID),
    KEY IX_Students_Identity (Identity, GID),
    KEY IX_Students_Group (GID)
) ENGINE = InnoDB;

-- One row per application. Accepted is set by the organizer only: until then the row cannot
-- leave state 'a'. A station changes its row only through the application routines
-- (routines.sql), each bound to the application's secret, of which the row keeps the SHA-256
-- (SecretHash) alone. StartDateTime and FinishDateTime are the server's clock: the application's
-- time until the run starts, then the start and the finish the routines stamp.
-- ServerStartDateTime and ServerFinishDateTime are stamped by the trigger when the row enters
-- 'p' and 'f', also for the organizer's changes. StartFixed is no longer used (kept so that
-- older deployments keep their rows as they are).
-- Signals is what the station reported about the run (focus lost, displays, restarts, ...), in
-- its own words: StoreExaminerSignals takes it while the exam runs.
-- Late is FinishApplication's word on the finish: 1 when the answers came after the deadline
-- (the server's start + the exam's Duration + GraceSeconds) with no commitment of them made in
-- time, 0 on time, NULL for a row not finished through it. Commitment is the SHA-256 (hex) of
-- the packed answers a station committed to before their upload (CommitAnswers), stamped
-- CommitmentDateTime by the server's clock.
CREATE TABLE IF NOT EXISTS QZ_Examiners (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    SID BIGINT NOT NULL,
    CID BIGINT NOT NULL,
    EID BIGINT NOT NULL,
    State VARCHAR(1) NOT NULL DEFAULT 'a',
    StartDateTime DATETIME(3) NULL,
    FinishDateTime DATETIME(3) NULL,
    Answers LONGBLOB NULL,
    Accepted TINYINT(1) NOT NULL DEFAULT 0,
    Annulled TINYINT(1) NOT NULL DEFAULT 0,
    ServerStartDateTime DATETIME(3) NULL,
    ServerFinishDateTime DATETIME(3) NULL,
    StartFixed TINYINT(1) NOT NULL DEFAULT 0,
    SecretHash CHAR(64) NULL,
    Signals VARCHAR(2000) NULL,                    -- the station's integrity signals (JSON)
    Late TINYINT(1) NULL,
    Commitment CHAR(64) NULL,
    CommitmentDateTime DATETIME(3) NULL,
    PRIMARY KEY (ID),
    KEY IX_Examiners_Application (SID, CID, EID),
    KEY IX_Examiners_Exam (EID, State),
    CONSTRAINT FK_Examiners_Student FOREIGN KEY (SID) REFERENCES QZ_Students (ID) ON DELETE CASCADE,
    CONSTRAINT FK_Examiners_Exam FOREIGN KEY (EID) REFERENCES QZ_Exams (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- What the stations are not given with an exam: its answer keys, as `exam publish` took them
-- out of the project it uploads (the key list of docs/formats.md, "Answer keys"). Only the
-- organizer's account and the definer routines read them; a station gets the keys of its own
-- finished application through ApplicationAnswerKeys, for its result sheet.
CREATE TABLE IF NOT EXISTS QZ_ExamKeys (
    EID BIGINT NOT NULL,
    AnswerKeys LONGTEXT NULL,
    PRIMARY KEY (EID),
    CONSTRAINT FK_ExamKeys_Exam FOREIGN KEY (EID) REFERENCES QZ_Exams (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- What a running station last said of itself (StationHeartbeat, every 30 seconds): how many
-- questions are answered and flagged, its integrity signals, and when it was heard by the
-- server's clock. One row per application, kept apart from QZ_Examiners so that the frequent
-- writes never wait on, or conflict with, the application's own row.
CREATE TABLE IF NOT EXISTS QZ_Heartbeats (
    ExaminerID BIGINT NOT NULL,
    AnsweredCount INT NOT NULL DEFAULT 0,
    FlaggedCount INT NOT NULL DEFAULT 0,
    Signals VARCHAR(1024) NOT NULL DEFAULT '',
    HeardDateTime DATETIME(3) NOT NULL,
    PRIMARY KEY (ExaminerID),
    CONSTRAINT FK_Heartbeats_Examiner FOREIGN KEY (ExaminerID) REFERENCES QZ_Examiners (ID)
        ON DELETE CASCADE
) ENGINE = InnoDB;

-- The organizer's ticket numbers: eight characters whose last one is a check character.
-- Applications is no longer counted for tickets (QZ_Enrollments keeps one application per ticket);
-- it stays so that older deployments keep their rows. A group student's Applications is: the
-- group application writes the student's row, which a Galera cluster certifies on every node.
CREATE TABLE IF NOT EXISTS QZ_Tickets (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    CID BIGINT NOT NULL,
    EID BIGINT NOT NULL,
    Code VARCHAR(8) NOT NULL,
    Applications INT NOT NULL DEFAULT 0,
    PRIMARY KEY (ID),
    UNIQUE KEY UQ_Tickets_Code (EID, Code),
    CONSTRAINT FK_Tickets_Exam FOREIGN KEY (EID) REFERENCES QZ_Exams (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- What may occur only once among the ticket applications of an exam: the ticket and the
-- examinee's initials. One row per ticket application, written in the application's own
-- transaction and gone with it. The server checks both unique keys as the row is written, so
-- the applications to one exam run side by side instead of taking turns; a Galera cluster
-- certifies the keys on every node, so no two nodes enroll one ticket or one examinee twice.
CREATE TABLE IF NOT EXISTS QZ_Enrollments (
    ExaminerID BIGINT NOT NULL,
    EID BIGINT NOT NULL,
    Ticket VARCHAR(64) NOT NULL,
    Initials VARCHAR(64) NOT NULL,
    PRIMARY KEY (ExaminerID),
    UNIQUE KEY UQ_Enrollments_Ticket (EID, Ticket),
    UNIQUE KEY UQ_Enrollments_Initials (EID, Initials),
    CONSTRAINT FK_Enrollments_Examiner FOREIGN KEY (ExaminerID) REFERENCES QZ_Examiners (ID)
        ON DELETE CASCADE
) ENGINE = InnoDB;

-- Published station versions: (major shl 16) or minor.
CREATE TABLE IF NOT EXISTS QZ_Pollaris_versions (
    version INT UNSIGNED NOT NULL,
    PRIMARY KEY (version)
) ENGINE = InnoDB;

-- The database accounts of the stations, whose workflow rules the triggers enforce. Written by
-- `pollaris-admin db init`; the stations' account has no right on it.
CREATE TABLE IF NOT EXISTS QZ_Station_Accounts (
    UserName VARCHAR(80) NOT NULL,
    PRIMARY KEY (UserName)
) ENGINE = InnoDB;

-- Wrong ticket and work numbers per client address, counted by the station routines to slow
-- guessing: the failures of the current minute (from WindowStart) and, once there were too many,
-- the time until which that address is refused for that exam. EID is 0 for the organizer's work
-- numbers, which hold for all of its exams. Address is the station's address as the server sees
-- it (behind the front, the one the front passes on). RefusalID is the log row of the refusal in
-- force.
CREATE TABLE IF NOT EXISTS QZ_Guess_Limits (
    Address VARCHAR(255) NOT NULL,
    CID BIGINT NOT NULL,
    EID BIGINT NOT NULL,
    WindowStart DATETIME(3) NOT NULL,
    Failures INT NOT NULL DEFAULT 0,
    RefusedUntil DATETIME(3) NULL,
    RefusalID BIGINT NULL,
    PRIMARY KEY (Address, CID, EID)
) ENGINE = InnoDB;

-- The organizer's log of refusals: one row each time an address was refused for an exam (EID 0:
-- the work numbers), with how many checks and applications were turned away until it ended.
CREATE TABLE IF NOT EXISTS QZ_Guess_Refusals (
    ID BIGINT NOT NULL AUTO_INCREMENT,
    Address VARCHAR(255) NOT NULL,
    CID BIGINT NOT NULL,
    EID BIGINT NOT NULL,
    RefusedFrom DATETIME(3) NOT NULL,
    RefusedUntil DATETIME(3) NOT NULL,
    Refused INT NOT NULL DEFAULT 0,
    LastRefused DATETIME(3) NULL,
    PRIMARY KEY (ID),
    KEY IX_Guess_Refusals_Exam (CID, EID, RefusedFrom)
) ENGINE = InnoDB;
