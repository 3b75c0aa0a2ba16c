-- The two accounts of a deployment. ${DATABASE} is the database, ${STATION}/${ORGANIZER} are
-- quoted account names ('name'@'host'), ${STATION_NAME} the station's quoted user name,
-- ${STATION_PASSWORD}/${ORGANIZER_PASSWORD} quoted string literals and ${STATION_LIMITS} the
-- station's resource limits; pollaris-admin fills them in after checking and quoting them.

-- The station: its password ships with every station, so it gets exactly the columns and
-- routines its statements use and nothing more: no ticket or work number (Identity, QZ_Tickets,
-- QZ_Groups), no phone number, no acceptance. Its updates and deletions are held to the workflow
-- by the triggers (routines.sql), which know it from QZ_Station_Accounts. Earlier rights go first,
-- so an update of an older deployment cuts them too.
CREATE USER IF NOT EXISTS ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
ALTER USER ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
REVOKE ALL PRIVILEGES, GRANT OPTION FROM ${STATION};
ALTER USER ${STATION} WITH ${STATION_LIMITS};
INSERT IGNORE INTO ${DATABASE}.QZ_Station_Accounts (UserName) VALUES (${STATION_NAME});
GRANT SELECT (ID, Login) ON ${DATABASE}.QZ_Clients TO ${STATION};
GRANT SELECT (ID, CID, Exam, Duration, ExKey, Active, AutoResult, ProjectHash)
   ON ${DATABASE}.QZ_Exams TO ${STATION};
GRANT SELECT (ID, GID, Initials), DELETE ON ${DATABASE}.QZ_Students TO ${STATION};
GRANT SELECT (ID, State, StartDateTime),
      UPDATE (State, StartDateTime, FinishDateTime, Answers), DELETE
   ON ${DATABASE}.QZ_Examiners TO ${STATION};
GRANT SELECT (version) ON ${DATABASE}.QZ_Pollaris_versions TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertStudentAndExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertOrUpdateGroupExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.AnnulateExaminerResult TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInExamAndClient TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInClient TO ${STATION};

-- The organizer's console: works with the data, never with the structure.
CREATE USER IF NOT EXISTS ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
ALTER USER ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON ${DATABASE}.* TO ${ORGANIZER};
