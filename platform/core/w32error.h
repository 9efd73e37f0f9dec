#pragma once
// The per-thread last-error value of the Win32 stand-ins (GetLastError/SetLastError), and
// the mapping of errno values onto the Windows codes callers compare against.
#include "w32types.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace w32 {
// Translates an errno value into the nearest Windows error code.
DWORD ErrorFromErrno(int error);
// Sets the last error from errno and returns FALSE, for the failure paths of BOOL calls.
BOOL FailFromErrno();
}  // namespace w32
