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
    PRIMARY KEY (ID),
    KEY IX_Exams_Search (CID, Active, ExKey),
    CONSTRAINT FK_Exams_Client FOREIGN KEY (CID) REFERENCES QZ_Clients (ID) ON DELETE CASCADE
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
-- leave state 'a'. The station's own updates follow the workflow's transitions only (see the
-- triggers in routines.sql). StartDateTime and FinishDateTime are the station's clock;
-- ServerStartDateTime and ServerFinishDateTime are the server's own, stamped by the trigger when
-- the row enters 'p' and 'f'. StartFixed is 1 once the station has set the start time of the run.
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
    PRIMARY KEY (ID),
    KEY IX_Examiners_Application (SID, CID, EID),
    KEY IX_Examiners_Exam (EID, State),
    CONSTRAINT FK_Examiners_Student FOREIGN KEY (SID) REFERENCES QZ_Students (ID) ON DELETE CASCADE,
    CONSTRAINT FK_Examiners_Exam FOREIGN KEY (EID) REFERENCES QZ_Exams (ID) ON DELETE CASCADE
) ENGINE = InnoDB;

-- The organizer's ticket numbers: eight characters whose last one is a check character.
-- Applications counts the applications made with the ticket. The application procedures count
-- it up on the ticket's (or the group student's) row before they add one: on one server the
-- row lock already makes two applications take turns, but a Galera cluster checks only the rows
-- a transaction writes, so without that write two stations on two nodes could both enroll with
-- one ticket.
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
