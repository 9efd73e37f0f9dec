#pragma once
// A writer killed in the middle of a write in place: a child process replaces the file as the
// exports do, writes `bytes` of the new content into it (none: killed before its first byte)
// and is killed with SIGKILL, as a console killed mid-export is.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "w32replace.h"

// True once the child wrote what it was to write and was killed; `writer` is the uid it
// writes as (the test's own when it is the same).
inline bool KillWriterMidWrite(const std::wstring& target, size_t bytes, uid_t writer)
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(ready[0]);
        if (writer != geteuid() && (setgid(writer) != 0 || setuid(writer) != 0))
            _exit(2);
        w32::ReplacementFile file(target, "wb");
        const std::string block(1 << 16, 'n');
        bool written = file.Stream() != nullptr;
        for (size_t done = 0; written && done < bytes; done += block.size())
            written = fwrite(block.data(), 1, std::min(block.size(), bytes - done), file.Stream()) > 0;
        written = written && fflush(file.Stream()) == 0;
        if (!written || write(ready[1], "w", 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char got = 0;
    const bool wrote = read(ready[0], &got, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return wrote && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
