#pragma once

#include "PollarisError.h"

// The database server could not be reached or refused the login; the message is the
// user-facing "Unable to connect to the server!".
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
