#include "w32replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "w32error.h"
#include "w32file.h"
#include "w32rollback.h"

namespace w32 {

namespace {

// As many links as the system follows in one path before it says ELOOP.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

bool IsPermissionError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The file a direct write to `path` reaches: a symlink in the last place is followed, also
// one that points nowhere yet (a direct write creates the file it names). Links among the
// folders need nothing here: every call on the path follows them, as a direct write does.
bool FollowLinks(std::string path, std::string& target) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;  // no file yet, or one that is no link; a bad path fails on its open
            return true;
        }
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), link.data(), link.size() - 1);
        if (n < 0) return false;
        const std::string to(link.data(), static_cast<size_t>(n));
        path = to[0] == '/' ? to : FolderOf(path) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// A folder descriptor that can be synced; a folder that cannot be read still serves to
// create, link and rename files in (O_PATH), only without the sync.
int OpenFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != EACCES) return fd;
    return open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Short and independent of the target's name, so any name that fits its folder can be
// replaced; unique among the writers of all processes in the folder (pid, count).
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    return ".desklor-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Why no new file can be made in `folder` (an errno), 0 when it can.
int NewFileRefusalIn(int folder) { return faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno; }

// What stands at a target's name now.
struct Former {
    bool exists = false;
    struct stat st{};
};

// Why the file `name` in `folder` cannot be replaced (an errno), 0 when nothing known now
// stands in the way; what is there now goes into `former`.
int RefusalIn(int folder, const std::string& name, Former& former) {
    former.exists = fstatat(folder, name.c_str(), &former.st, 0) == 0;
    if (!former.exists) return errno == ENOENT ? NewFileRefusalIn(folder) : errno;  // ENAMETOOLONG, ...
    if (S_ISDIR(former.st.st_mode)) return EISDIR;
    // Refused as a direct write would be: also a file its owner made read-only, which a new
    // file in a writable folder could otherwise replace.
    return faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The target `given` reaches (links followed) and its folder, open; false with errno.
bool Locate(const std::string& given, std::string& target, int& folder) {
    if (given.empty() || given.back() == '/') {
        errno = given.empty() ? ENOENT : EISDIR;
        return false;
    }
    if (!FollowLinks(given, target)) return false;
    folder = OpenFolder(FolderOf(target));
    return folder >= 0;
}

// A file that cannot be synced (a pipe, a device, some file systems) has nothing to wait for.
bool SyncIsNotSupported(int error) { return error == EINVAL || error == EROFS; }

bool WriteAllAt(int fd, const char* bytes, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// The whole content of `from` to the start of `to`; false with errno.
bool CopyContent(int from, int to) {
    std::vector<char> buffer(1 << 16);
    for (off_t offset = 0;;) {
        const ssize_t n = pread(from, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAllAt(to, buffer.data(), static_cast<size_t>(n), offset)) return false;
        offset += n;
    }
}

// Where a copy of a file's former content may go: beside it, else in the user's folder of
// kept files. Never a runtime or temporary folder: a logout, a reboot or a script's clean-up
// empties those, and the copy must outlast a write that never ended.
std::vector<std::string> CopyFolders(const std::string& beside) {
    std::vector<std::string> folders{beside};
    if (std::string kept = KeptFilesFolder(); !kept.empty()) folders.push_back(std::move(kept));
    return folders;
}

std::string Absolute(const std::string& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    return absolute.empty() ? path : absolute.lexically_normal().string();
}

std::mutex g_overwrittenLock;
std::vector<OverwrittenFile> g_overwritten;

// An unnamed file is linked into place by its /proc name (linkat with AT_EMPTY_PATH needs a
// privilege a console does not have), so without /proc it cannot be put anywhere.
bool UnnamedFilesCanBeLinked() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Permissions `readers` allow of `mode`.
mode_t ReadableBy(ReplacementFile::Readers readers, mode_t mode) {
    return readers == ReplacementFile::Readers::OwnerOnly ? mode & ~mode_t{077} : mode;
}

// The new file gets the former one's owner, group and permissions; false when the owner or
// group cannot be given (a file of another user, not ours to give away).
bool TakeOwnerAndMode(int fd, const struct stat& former, ReplacementFile::Readers readers) {
    struct stat created{};
    if (fstat(fd, &created) != 0) return false;
    const bool sameOwner = created.st_uid == former.st_uid && created.st_gid == former.st_gid;
    if (!sameOwner && fchown(fd, former.st_uid, former.st_gid) != 0) return false;
    // After the owner: a change of owner clears the set-id bits.
    return fchmod(fd, ReadableBy(readers, former.st_mode & 07777)) == 0;
}

// The target's own file, open to write over. A pipe is opened without waiting for a reader,
// which may never come (the caller would hang, a user interface with it): nobody reading it
// fails with ENXIO. Once open, its writes wait for the reader as a direct write's do.
int OpenToWrite(int folder, const std::string& name, mode_t mode) {
    const int noWaitForReader = S_ISFIFO(mode) ? O_NONBLOCK : 0;
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CLOEXEC | noWaitForReader);
    if (fd < 0 || !noWaitForReader) return fd;
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
}

int CloseNothing(void*) { return 0; }  // the descriptor is the ReplacementFile's to close

}  // namespace

ssize_t ReplacementFile::WriteToSink(void* cookie, const char* bytes, size_t size) {
    Sink& sink = *static_cast<Sink*>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(sink.fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            sink.error = n < 0 ? errno : EIO;
            SetLastError(ErrorFromErrno(sink.error));
            return done > 0 ? static_cast<ssize_t>(done) : -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

ReplacementFile::ReplacementFile(const std::wstring& target, const char* mode, InPlace inPlace, Readers readers) {
    if (!Open(NativePath(target), mode, inPlace, readers)) Discard();
}

ReplacementFile::~ReplacementFile() { Discard(); }

DWORD ReplacementFile::Refusal(const std::wstring& target) {
    std::string followed;
    int folder = -1;
    if (!Locate(NativePath(target), followed, folder)) return ErrorFromErrno(errno);
    Former former;
    const int refusal = RefusalIn(folder, NameOf(followed), former);
    close(folder);
    return ErrorFromErrno(refusal);
}

DWORD ReplacementFile::FolderRefusal(const std::wstring& folder) {
    const int fd = OpenFolder(NativePath(folder));
    if (fd < 0) return ErrorFromErrno(errno);
    const int refusal = NewFileRefusalIn(fd);
    close(fd);
    return ErrorFromErrno(refusal);
}

bool ReplacementFile::Open(const std::string& given, const char* mode, InPlace inPlace, Readers readers) {
    if (!Locate(given, m_target, m_folder)) return Fail(errno);
    m_name = NameOf(m_target);
    Former former;
    if (const int refusal = RefusalIn(m_folder, m_name, former)) return Fail(refusal);
    const bool mayWriteInPlace = former.exists && inPlace == InPlace::Allowed;
    // Other hard links would keep the former content; a device or pipe is written to, not replaced.
    if (mayWriteInPlace && (former.st.st_nlink > 1 || !S_ISREG(former.st.st_mode)))
        return OpenInPlace(former.st.st_mode, readers) && OpenStream(mode);
    m_sink.fd = CreateNewFile(readers);
    if (m_sink.fd < 0) {
        // A folder that takes no new file (read-only) may hold a file that is writable.
        if (mayWriteInPlace && IsPermissionError(errno)) return OpenInPlace(former.st.st_mode, readers) && OpenStream(mode);
        return Fail(errno);
    }
    if (former.exists && !TakeOwnerAndMode(m_sink.fd, former.st, readers) && mayWriteInPlace) {
        Discard();
        return OpenInPlace(former.st.st_mode, readers) && OpenStream(mode);
    }
    return OpenStream(mode);
}

// Written over, with a regular file's former content kept aside (and synced) first and the
// file emptied only then.
bool ReplacementFile::OpenInPlace(mode_t formerMode, Readers readers) {
    if (m_folder < 0) m_folder = OpenFolder(FolderOf(m_target));
    m_sink.fd = m_folder < 0 ? -1 : OpenToWrite(m_folder, m_name, formerMode);
    if (m_sink.fd < 0) return Fail(errno);
    m_way = Way::InPlace;
    m_writePath = m_target;
    if (!S_ISREG(formerMode)) return true;
    // Before anything is written: a file that cannot be made its owner's only (one of another
    // user) must not receive what only its owner may read.
    if (readers == Readers::OwnerOnly && fchmod(m_sink.fd, ReadableBy(readers, formerMode & 07777)) != 0)
        return Fail(errno);
    if (!KeepFormerContent() || ftruncate(m_sink.fd, 0) != 0) return Fail(errno);
    return true;
}

// A copy of the target's content, readable by the writer only, in the first folder that
// takes it; false with errno (the first folder's reason) when none does or the copy fails.
// The write is noted in the journal before the copy is made, and the copy marked whole
// there before the target may be cut, so a write that never ends is found at the next start.
bool ReplacementFile::KeepFormerContent() {
    const int source = openat(m_folder, m_name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat file{};
    if (source < 0 || fstat(source, &file) != 0) {
        if (source >= 0) close(source);
        return false;
    }
    int reason = 0;
    for (const std::string& folder : CopyFolders(FolderOf(m_target))) {
        const std::string path = Absolute(folder + "/" + FormerContentName(m_name));
        auto note = std::make_unique<RollbackNote>();
        if (!note->Begin(Absolute(m_target), file, path)) {
            reason = errno;
            break;  // no folder of kept files: no copy would be found again
        }
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool copied = fd >= 0 && CopyContent(source, fd) && (fsync(fd) == 0 || SyncIsNotSupported(errno)) &&
                            note->MarkCopied();
        if (copied) {
            m_kept = {fd, path, std::move(note)};
            break;
        }
        if (reason == 0) reason = errno;
        if (fd >= 0) {
            close(fd);
            unlink(path.c_str());
        }
        note->End();
    }
    close(source);
    errno = reason;
    return m_kept.fd >= 0;
}

// The new file, with no name where the folder's file system allows it, else with a short
// hidden one; -1 with errno when neither can be made.
int ReplacementFile::CreateNewFile(Readers readers) {
    const mode_t mode = ReadableBy(readers, 0666);
    if (UnnamedFilesCanBeLinked()) {
        const int fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_way = Way::Unnamed;
            m_writePath = ProcPath(fd);
            return fd;
        }
        // Not supported by this file system (EOPNOTSUPP) or kernel (EISDIR, EINVAL).
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        const int fd = openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            m_way = Way::Named;
            m_temporaryName = name;
            m_writePath = FolderOf(m_target) + "/" + name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool ReplacementFile::OpenStream(const char* mode) {
    FILE* binary = fopencookie(&m_sink, "w", {nullptr, WriteToSink, nullptr, CloseNothing});
    if (!binary) return Fail(ENOMEM);
    m_file = StreamInMode(binary, mode);
    return m_file != nullptr;
}

bool ReplacementFile::Commit() {
    if (!m_file) return false;
    const bool written = fflush(m_file) == 0 && !ferror(m_file);
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    if (!written || !closed) return Fail(m_sink.error != 0 ? m_sink.error : EIO);
    if (fsync(m_sink.fd) != 0 && !SyncIsNotSupported(errno)) return Fail(errno);
    if (m_way == Way::InPlace) {
        DropKeptCopy();
        Discard();
        return true;
    }
    if (!PutInPlace()) return Fail(errno);
    // The new name is on disk only once its folder is. Where the folder cannot be synced the
    // file has been replaced all the same: telling that nothing was written would be false.
    (void)fsync(m_folder);
    Discard();
    return true;
}

bool ReplacementFile::PutInPlace() {
    if (m_way == Way::Unnamed) {
        const int linked = linkat(AT_FDCWD, m_writePath.c_str(), m_folder, m_name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked == 0) return true;  // there was no former file
        // linkat never replaces a file: the new one gets a name of its own first.
        if (errno != EEXIST || !LinkUnderTemporaryName()) return false;
    }
    if (renameat(m_folder, m_temporaryName.c_str(), m_folder, m_name.c_str()) != 0) return false;
    m_temporaryName.clear();
    return true;
}

bool ReplacementFile::LinkUnderTemporaryName() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName();
        if (linkat(AT_FDCWD, m_writePath.c_str(), m_folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporaryName = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void ReplacementFile::DiscardCut() {
    struct stat st{};
    int error = EIO;
    if (m_sink.fd >= 0 && fstat(m_sink.fd, &st) == 0) {
        if (pwrite(m_sink.fd, "", 1, st.st_size) != 1) error = errno;
        else if (ftruncate(m_sink.fd, st.st_size) != 0) error = errno;
    }
    Fail(error);
}

// Sets the last error and gives the new content up; the last error stays the one set here.
bool ReplacementFile::Fail(int error) {
    Discard();
    SetLastError(ErrorFromErrno(error));
    return false;
}

// After a write in place that failed or was given up. The target is emptied first, so a
// former content shorter than what was written leaves nothing of the new one behind.
void ReplacementFile::PutFormerContentBack() {
    const bool back = ftruncate(m_sink.fd, 0) == 0 && CopyContent(m_kept.fd, m_sink.fd) &&
                      (fsync(m_sink.fd) == 0 || SyncIsNotSupported(errno));
    if (back) {
        DropKeptCopy();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(g_overwrittenLock);
        g_overwritten.push_back({Absolute(m_target), m_kept.path});
    }
    // Told by this run, from the list above: the next start has nothing more to tell.
    m_kept.note->End();
    close(m_kept.fd);
    m_kept = KeptCopy();
}

// The copy first: a stop between the two leaves a note whose copy is gone, which the next
// start passes over, never a copy nobody is told of.
void ReplacementFile::DropKeptCopy() {
    if (m_kept.fd < 0) return;
    close(m_kept.fd);
    unlink(m_kept.path.c_str());
    m_kept.note->End();
    m_kept = KeptCopy();
}

void ReplacementFile::Discard() {
    const int error = errno;
    if (m_file) fclose(m_file);
    m_file = nullptr;
    if (m_kept.fd >= 0) PutFormerContentBack();
    if (m_sink.fd >= 0) close(m_sink.fd);
    m_sink = Sink();
    if (!m_temporaryName.empty()) unlinkat(m_folder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    if (m_folder >= 0) close(m_folder);
    m_folder = -1;
    m_way = Way::None;
    m_writePath.clear();
    errno = error;
}

std::vector<OverwrittenFile> TakeOverwrittenFiles() {
    const std::lock_guard<std::mutex> lock(g_overwrittenLock);
    return std::exchange(g_overwritten, {});
}

}  // namespace w32
