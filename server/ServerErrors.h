#pragma once

#include "PollarisError.h"

// The database server could not be reached, refused the login or failed a statement the user
// cannot help; the message is the user-facing "Unable to connect to the server!", the cause
// what the server or the connection said.
class EConnectError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// A statement failed on the server; the message is the server's own.
class EDatabaseError : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};

// The server refuses the ticket and work-number checks and the applications of this station's
// address for the exam for a few minutes, after too many wrong numbers from it. The station
// tells the examinee in its own words.
class EGuessingRefused : public EPollarisError
{
public:
    using EPollarisError::EPollarisError;
};
