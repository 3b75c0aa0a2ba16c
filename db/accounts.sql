-- The two accounts of a deployment. ${DATABASE} is the database, ${STATION}/${ORGANIZER} are
-- quoted account names ('name'@'host') and ${STATION_PASSWORD}/${ORGANIZER_PASSWORD} quoted
-- string literals; pollaris-admin fills them in after checking and quoting them.

-- The station: reads what the workflow reads, changes only the state, times and answers of an
-- application, withdraws its own application, and calls the routines. It cannot set Accepted.
CREATE USER IF NOT EXISTS ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
ALTER USER ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
GRANT SELECT (ID, Login) ON ${DATABASE}.QZ_Clients TO ${STATION};
GRANT SELECT ON ${DATABASE}.QZ_Exams TO ${STATION};
GRANT SELECT (ID, CID) ON ${DATABASE}.QZ_Groups TO ${STATION};
GRANT SELECT (ID, GID, Identity, Initials), DELETE ON ${DATABASE}.QZ_Students TO ${STATION};
GRANT SELECT (ID, SID, CID, EID, State, StartDateTime, FinishDateTime),
      UPDATE (State, StartDateTime, FinishDateTime, Answers), DELETE
   ON ${DATABASE}.QZ_Examiners TO ${STATION};
GRANT SELECT ON ${DATABASE}.QZ_Pollaris_versions TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertStudentAndExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertOrUpdateGroupExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.AnnulateExaminerResult TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInExamAndClient TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInClient TO ${STATION};

-- The organizer's console: works with the data, never with the structure.
CREATE USER IF NOT EXISTS ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
ALTER USER ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON ${DATABASE}.* TO ${ORGANIZER};
