/*
 * Holds one error value per thread and fills it from errno through a switch. FailFromErrno has to
 * run straight after the failing system call, before another call can change errno.
 */
#include "w32error.h"

#include <cerrno>

namespace {
// Nothing here resets the value on success, so it says something only after a call has reported
// failure.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

namespace w32 {

DWORD ErrorFromErrno(int error) {
    switch (error) {
        case 0: return ERROR_SUCCESS;
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        // Several distinct refusals share one code, so the errno value cannot be recovered from
        // it.
        case EACCES: case EPERM: case EROFS: case EISDIR: return ERROR_ACCESS_DENIED;
        case EEXIST: return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
        case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF: return ERROR_INVALID_HANDLE;
        case EINVAL: return ERROR_INVALID_PARAMETER;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
        case EFBIG: return ERROR_FILE_TOO_LARGE;
        case ENXIO: return ERROR_PIPE_NOT_CONNECTED;  // a pipe opened to write that nobody reads
        // Unlisted values get the same code as EINVAL, so a failure is never reported as success.
        default: return ERROR_INVALID_PARAMETER;
    }
}

// Returning FALSE lets a caller set the error and leave in one expression.
BOOL FailFromErrno() {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
}

}  // namespace w32
