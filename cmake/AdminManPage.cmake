# Writes the manual page of pollaris-admin from the command list the console prints, so that the
# page names every command the built console has.
#
#   cmake -DADMIN=path/to/pollaris-admin -DOUT=pollaris-admin.1 -DVERSION=1.0 -P AdminManPage.cmake
execute_process(COMMAND "${ADMIN}" OUTPUT_VARIABLE help ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT help MATCHES "\ncommands:\n")
    message(FATAL_ERROR "pollaris-admin printed no command list (${status}): ${errors}")
endif()
string(REGEX REPLACE "^.*\ncommands:\n" "" help "${help}")

# roff reads a backslash as an escape and a line starting with a dot or quote as a request.
function(roff text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines become a CMake list, where a semicolon would split a line: it is set aside first.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(commands "")
foreach(line IN LISTS lines)
    string(REPLACE "<semicolon>" ";" line "${line}")
    if(line MATCHES "^      (.+)$")
        roff("${CMAKE_MATCH_1}" text)
        string(APPEND commands "${text}\n")
    elseif(line MATCHES "^  ([^ ].*)$")
        roff("${CMAKE_MATCH_1}" text)
        string(APPEND commands ".TP\n\\fB${text}\\fR\n")
    endif()
endforeach()

file(WRITE "${OUT}" ".TH POLLARIS-ADMIN 1 \"\" \"Pollaris ${VERSION}\" \"User Commands\"
.SH NAME
pollaris-admin \\- the exam organizer's console of Pollaris
.SH SYNOPSIS
.B pollaris-admin
.I COMMAND
.RI [ ARGUMENTS ...]
.SH DESCRIPTION
.B pollaris-admin
sets up a Pollaris deployment and runs its exams: the database and its accounts, organizers,
exams and their published projects, tickets, student groups, the admission of applications,
the results and their statistics, and the signed station versions the stations update to.
It also builds, dumps, checks and shows exam projects and answer records without a server.
.PP
Every command that talks to the servers takes
.B --vault
.IR FILE ,
a vault file with the database and file store settings of the account it works with.
Without arguments, or with a wrong one, it prints the list below.
.SH COMMANDS
${commands}.SH ENVIRONMENT
.TP
.B POLLARIS_STATION_PASSWORD, POLLARIS_ORGANIZER_PASSWORD
the passwords
.B db init
gives the station's and the organizer's database accounts
.SH EXIT STATUS
0 when the command did its work; another value, with the reason on standard error, when not.
.SH SEE ALSO
.BR pollaris (1)
")
