#pragma once
// The answer to a sub-account's funds query (code 34) as its two receivers read it: the
// sub-accounts page and the cash-change result dialog.
#include <optional>

#include "cstring.h"
#include "w32types.h"

// What failed, for the person; nothing when the funds arrived (lParam 0). lParam 1 is a
// failed exchange; any other lParam is the new[] text of the failure, freed here.
std::optional<CString> FundsAnswerFailure(LPARAM lParam);
