-- The two accounts of a deployment. ${DATABASE} is the database, ${STATION}/${ORGANIZER} are
-- quoted account names ('name'@'host'), ${STATION_NAME} the station's quoted user name,
-- ${STATION_PASSWORD}/${ORGANIZER_PASSWORD} quoted string literals and ${STATION_LIMITS} the
-- station's resource limits; pollaris-admin fills them in after checking and quoting them.

-- The station: its password ships with every station, so it holds no right on any table, only
-- EXECUTE on the station's routines (routines.sql): the exam list, the ticket and work-number
-- checks and the application, then the acts on its own application, each bound to the
-- application's secret. Earlier rights go first, so an update of an older deployment cuts them
-- too. QZ_Station_Accounts names the account for the watchdog.
CREATE USER IF NOT EXISTS ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
ALTER USER ${STATION} IDENTIFIED BY ${STATION_PASSWORD};
REVOKE ALL PRIVILEGES, GRANT OPTION FROM ${STATION};
ALTER USER ${STATION} WITH ${STATION_LIMITS};
INSERT IGNORE INTO ${DATABASE}.QZ_Station_Accounts (UserName) VALUES (${STATION_NAME});
GRANT EXECUTE ON FUNCTION ${DATABASE}.PublishedStationVersion TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.StationExams TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInExamAndClient TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.CodeExistsInClient TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertStudentAndExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.InsertOrUpdateGroupExaminer TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.PollApplication TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.StationHeartbeat TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.StartApplication TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.FinishApplication TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.CommitAnswers TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.ApplicationReceipt TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.AnnulateExaminerResult TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.WithdrawApplication TO ${STATION};
GRANT EXECUTE ON PROCEDURE ${DATABASE}.StoreExaminerSignals TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.ApplicationProjectHash TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.ApplicationAdvertKey TO ${STATION};
GRANT EXECUTE ON FUNCTION ${DATABASE}.ApplicationAnswerKeys TO ${STATION};

-- The organizer's console: works with the data, never with the structure.
CREATE USER IF NOT EXISTS ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
ALTER USER ${ORGANIZER} IDENTIFIED BY ${ORGANIZER_PASSWORD};
GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON ${DATABASE}.* TO ${ORGANIZER};

-- Both accounts log in over TLS only: their passwords, tickets and answers never cross the network
-- in the clear.
ALTER USER ${STATION} REQUIRE SSL;
ALTER USER ${ORGANIZER} REQUIRE SSL;
