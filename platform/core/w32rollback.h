#pragma once
// What lets a person get a file's former content back after a write in place that never ended
// (the program killed, the machine down): the copy of the former content is kept where it
// outlasts the program and a logout, named after its target, and each write in place under
// way is noted in a journal in the user's own folder of kept files. The program's next start
// reads the notes whose writer is gone (TakeInterruptedWrites) and tells the person.
//
// The folder of kept files is $XDG_STATE_HOME/desklor, else ~/.local/state/desklor, made with
// mode 0700 where missing; the journal is its sub-folder "writes-in-progress", one note per
// write: the target, the copy, the target's file (device and inode), the writer (pid and
// start time, so a pid taken again by another program is not taken for the writer) and,
// once the copy is whole and on disk, the mark that it is.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace w32 {

// The user's folder of kept files (on-disk, absolute), made where missing; empty with errno
// when it cannot be made or used.
std::string KeptFilesFolder();

// The name of a copy of `targetName`'s former content: the target's name and a suffix that
// says what it is, unique among this program's copies, cut to what a folder takes.
std::string FormerContentName(const std::string& targetName);

// The note of one write in place while it is under way.
class RollbackNote {
public:
    RollbackNote() = default;
    ~RollbackNote();  // leaves the note where it is: only End removes it
    RollbackNote(const RollbackNote&) = delete;
    RollbackNote& operator=(const RollbackNote&) = delete;

    // Notes the write of `target` (on-disk, absolute; its file `file`) with its former content
    // to be copied to `copy`, on disk before it returns; false with errno.
    bool Begin(const std::string& target, const struct stat& file, const std::string& copy);
    // Marks the copy whole and on disk: from now on the target may be cut. False with errno.
    bool MarkCopied();
    // The write ended (well, or its former content is back, or the person was told now).
    void End();

private:
    std::string m_path;
    int m_fd = -1;
};

// A write in place that never ended: its target, the copy of its former content, and whether
// that content was put back (the copy is then gone).
struct InterruptedWrite {
    std::string target;
    std::string copy;
    bool putBack = false;
};
// The writes in place whose writer is gone without ending them, for the person to be told;
// their notes are removed. A note whose copy was never whole (the target was not touched
// yet) or is gone is removed without a word, with such a copy.
std::vector<InterruptedWrite> TakeInterruptedWrites();

}  // namespace w32
