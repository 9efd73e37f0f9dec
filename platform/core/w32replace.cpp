#include "w32replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "w32error.h"
#include "w32file.h"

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

// An unnamed file is linked into place by its /proc name (linkat with AT_EMPTY_PATH needs a
// privilege a console does not have), so without /proc it cannot be put anywhere.
bool UnnamedFilesCanBeLinked() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The new file gets the former one's owner, group and permissions; false when the owner or
// group cannot be given (a file of another user, not ours to give away).
bool TakeOwnerAndMode(int fd, const struct stat& former) {
    struct stat created{};
    if (fstat(fd, &created) != 0) return false;
    const bool sameOwner = created.st_uid == former.st_uid && created.st_gid == former.st_gid;
    if (!sameOwner && fchown(fd, former.st_uid, former.st_gid) != 0) return false;
    // After the owner: a change of owner clears the set-id bits.
    return fchmod(fd, former.st_mode & 07777) == 0;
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

ReplacementFile::ReplacementFile(const std::wstring& target, const char* mode, InPlace inPlace) {
    if (!Open(NativePath(target), mode, inPlace)) Discard();
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Open(const std::string& given, const char* mode, InPlace inPlace) {
    if (given.empty() || given.back() == '/') return Fail(given.empty() ? ENOENT : EISDIR);
    if (!FollowLinks(given, m_target)) return Fail(errno);
    m_name = NameOf(m_target);
    m_folder = OpenFolder(FolderOf(m_target));
    if (m_folder < 0) return Fail(errno);
    struct stat former{};
    const bool exists = fstatat(m_folder, m_name.c_str(), &former, 0) == 0;
    if (!exists && errno != ENOENT) return Fail(errno);
    // A file its owner made read-only is refused, as a direct write would be, not replaced.
    if (exists && S_ISREG(former.st_mode) && faccessat(m_folder, m_name.c_str(), W_OK, AT_EACCESS) != 0) return Fail(errno);
    const bool mayWriteInPlace = exists && inPlace == InPlace::Allowed;
    // Other hard links would keep the former content; a device or pipe is written to, not replaced.
    if (mayWriteInPlace && (former.st_nlink > 1 || !S_ISREG(former.st_mode))) return OpenInPlace() && OpenStream(mode);
    m_sink.fd = CreateNewFile();
    if (m_sink.fd < 0) {
        // A folder that takes no new file (read-only) may hold a file that is writable.
        if (mayWriteInPlace && IsPermissionError(errno)) return OpenInPlace() && OpenStream(mode);
        return Fail(errno);
    }
    if (exists && !TakeOwnerAndMode(m_sink.fd, former) && mayWriteInPlace) {
        Discard();
        return OpenInPlace() && OpenStream(mode);
    }
    return OpenStream(mode);
}

// Truncated and written over, as a direct write does.
bool ReplacementFile::OpenInPlace() {
    if (m_folder < 0) m_folder = OpenFolder(FolderOf(m_target));
    m_sink.fd = m_folder < 0 ? -1 : openat(m_folder, m_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_sink.fd < 0) return Fail(errno);
    m_way = Way::InPlace;
    m_writePath = m_target;
    return true;
}

// The new file, with no name where the folder's file system allows it, else with a short
// hidden one; -1 with errno when neither can be made.
int ReplacementFile::CreateNewFile() {
    if (UnnamedFilesCanBeLinked()) {
        const int fd = openat(m_folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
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
        const int fd = openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
    if (fsync(m_sink.fd) != 0) return Fail(errno);
    if (m_way == Way::InPlace) {
        Discard();
        return true;
    }
    if (!PutInPlace()) return Fail(errno);
    // The new name is on disk only once its folder is (EINVAL: a folder that cannot be synced).
    if (fsync(m_folder) != 0 && errno != EINVAL && errno != EBADF) return Fail(errno);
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

void ReplacementFile::Discard() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
    if (m_sink.fd >= 0) close(m_sink.fd);
    m_sink = Sink();
    if (!m_temporaryName.empty()) unlinkat(m_folder, m_temporaryName.c_str(), 0);
    m_temporaryName.clear();
    if (m_folder >= 0) close(m_folder);
    m_folder = -1;
    m_way = Way::None;
    m_writePath.clear();
}

}  // namespace w32
