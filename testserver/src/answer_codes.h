#pragma once

namespace testserver {

// Codes of the answer envelope's "code". 0 and -9999 have a fixed meaning for the console;
// the others are this server's own refusals.
constexpr int kCodeOk = 0;
constexpr int kCodeTokenExpired = -9999;   // login token unknown, expired, logged out or foreign
constexpr int kCodeBadFields = 1;          // fields missing, unexpected, out of order or malformed
constexpr int kCodeBadGatewayToken = 1001; // no or unknown "eToken": answered as plain JSON
constexpr int kCodeBadEnvelope = 1002;     // the "d=" body could not be opened
constexpr int kCodeBadSessionKey = 1003;   // the key exchange's key could not be read
constexpr int kCodeLoginFailed = 2001;     // unknown account or wrong password
constexpr int kCodeNoRight = 2002;         // the administrator lacks the right key of the request
constexpr int kCodeNotFound = 2003;        // the record the request names does not exist
constexpr int kCodeRefused = 2004;         // the data forbid it (duplicate, in use, funds short)
constexpr int kCodeServerError = 500;      // a handler failed on its own data

}  // namespace testserver
