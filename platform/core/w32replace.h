#pragma once
// Replacing a file's whole content safely. The new content goes to a file of its own in the
// target's folder: one with no name where the system allows it (O_TMPFILE), so a crash leaves
// nothing behind, else one with a short hidden name. Only once every byte was written and
// synced to disk does it take the target's place in one step (rename), and the folder is
// synced after it. A failure on the way leaves the target as it was and the new file gone.
//
// The target is the file a direct write would reach: a symlink is followed (a link pointing
// nowhere creates the file it names), and a name that could be written directly still can,
// since the temporary name is short and never derived from it.
//
// Where a new file cannot serve, the target's own file is written in place, so that nothing a
// direct write did is lost:
// - the target has other hard links, which must all see the new content;
// - its owner or group cannot be given to the new file (a file of another user);
// - its folder takes no new file (read-only) while the file itself is writable;
// - it is no regular file (a device, a pipe).
// Before a regular file is written in place, its former content is copied aside and synced:
// beside it, named after it, or where its folder takes no file, in the user's folder of kept
// files; the write is noted in the journal there until it ends (w32rollback.h), so a write
// that never ends (the program killed) is found and told at the next start. A write that
// fails or is given up puts that content back; only where even that fails does the target
// stay cut, and the copy stays where it is, noted for the person to be told
// (TakeOverwrittenFiles). A file whose content cannot be copied aside and noted is not written.
// A device or a pipe is written to as a direct write does: it has no content to keep. Only a
// pipe that nobody reads is not waited for: it fails at once (ERROR_PIPE_NOT_CONNECTED).
//
// Every failure sets the last error (GetLastError): ERROR_DISK_FULL, ERROR_FILE_TOO_LARGE,
// ERROR_ACCESS_DENIED, ERROR_FILENAME_EXCED_RANGE, ... from the system's own reason.
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "w32types.h"

namespace w32 {

class RollbackNote;

class ReplacementFile {
public:
    // Whether the target may be written in place where a new file cannot serve (above). A
    // caller that still reads the target while it writes the new content says Never.
    enum class InPlace { Allowed, Never };
    // Who may read the file afterwards: as the former file allowed (everyone the user's
    // umask lets, for a new one), or its owner only (a file that can hold a password). A file
    // to be written in place that cannot be made its owner's only (a file of another user) is
    // not written: ERROR_ACCESS_DENIED, with the file as it was.
    enum class Readers { AsFormer, OwnerOnly };

    // `target` is a wide path ("\\" or "/"); `mode` a w32_fopen writing mode ("wb", "w", ...).
    ReplacementFile(const std::wstring& target, const char* mode, InPlace inPlace = InPlace::Allowed,
                    Readers readers = Readers::AsFormer);
    ~ReplacementFile();  // discards the new content unless Commit succeeded
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Why `target` cannot be replaced, as the last error an attempt would leave
    // (ERROR_FILENAME_EXCED_RANGE, ERROR_ACCESS_DENIED for a read-only folder, mount or file,
    // ERROR_FILE_NOT_FOUND for a missing folder, ...); ERROR_SUCCESS when nothing known now
    // stands in the way. For a person choosing a file, before anything is fetched to fill it.
    static DWORD Refusal(const std::wstring& target);
    // The same for a new file of any short name in `folder`.
    static DWORD FolderRefusal(const std::wstring& folder);

    // The stream to write the new content to; null when the file could not be created.
    FILE* Stream() const { return m_file; }
    // A path that opens the new file, for a writer of its own that opens it by name (a printer
    // writing a PDF); what it writes there is put in place by Commit like the stream's.
    const std::string& WritePath() const { return m_writePath; }
    // Closes the stream, syncs the file and puts it in place of the target. False, with the
    // target as it was, when the stream failed at any point or a step did. True once the
    // file is in place, also where its folder then cannot be synced: the file is replaced.
    bool Commit();
    // For a writer of its own that left the new file cut short without saying why (the PDF
    // writer does not report failed writes): gives the new content up, with the last error
    // set to why the file takes no more bytes (a full disk, a size limit) when a one-byte
    // write past its end tells it.
    void DiscardCut();

private:
    enum class Way { None, Unnamed, Named, InPlace };
    // The descriptor of the stream: its failed write keeps errno, the person's reason, at
    // the moment it happens.
    struct Sink {
        int fd = -1;
        int error = 0;
    };
    // The former content of a file written in place, while it is being written.
    struct KeptCopy {
        int fd = -1;
        std::string path;  // on-disk, absolute
        std::unique_ptr<RollbackNote> note;  // the write's note in the journal
    };

    static ssize_t WriteToSink(void* cookie, const char* bytes, size_t size);
    bool Open(const std::string& target, const char* mode, InPlace inPlace, Readers readers);
    bool OpenInPlace(mode_t formerMode, Readers readers);
    bool KeepFormerContent();
    int CreateNewFile(Readers readers);
    bool OpenStream(const char* mode);
    bool PutInPlace();
    bool LinkUnderTemporaryName();
    void PutFormerContentBack();
    void DropKeptCopy();
    bool Fail(int error);
    void Discard();

    std::string m_target;        // on-disk form, links followed
    std::string m_name;          // the target's name in its folder
    int m_folder = -1;           // the target's folder
    Way m_way = Way::None;
    Sink m_sink;
    KeptCopy m_kept;
    std::string m_temporaryName;  // in m_folder, while the new file has one
    std::string m_writePath;
    FILE* m_file = nullptr;
};

// A file written in place whose former content could not be put back after a failed or
// given-up write: the target (cut) and the copy of its former content (on-disk paths).
struct OverwrittenFile {
    std::string target;
    std::string copy;
};
// The files overwritten this way since the last call, by any thread, for the person to be told.
std::vector<OverwrittenFile> TakeOverwrittenFiles();

}  // namespace w32
