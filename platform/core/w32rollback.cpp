#include "w32rollback.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace w32 {

namespace {

constexpr char kJournal[] = "writes-in-progress";
constexpr char kNoteKind[] = "desklor-write-in-place-1";
constexpr char kCopiedMark[] = "copied";
constexpr size_t kLongestName = 255;  // bytes a folder entry takes on the usual file systems

// Mode 0700 for a folder made here; one that exists is used as it is.
bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    const auto slash = path.find_last_of('/');
    return slash != std::string::npos && slash > 0 && MakeFolder(path.substr(0, slash)) &&
           (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string JournalFolder() {
    const std::string kept = KeptFilesFolder();
    if (kept.empty()) return "";
    const std::string journal = kept + "/" + kJournal;
    return MakeFolder(journal) ? journal : "";
}

// When the process `pid` started (in clock ticks after boot), 0 when it is not running or
// the system does not say.
unsigned long long StartOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)), {});
    const auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)  // field 22 is the start time
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

bool WriterIsGone(pid_t pid, unsigned long long start) {
    if (access("/proc/self/stat", R_OK) != 0) return kill(pid, 0) != 0 && errno == ESRCH;
    return StartOf(pid) != start;
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A note as it lies on disk: its fields, each ended by a NUL (a path may hold any other byte).
struct Note {
    pid_t writer = 0;
    unsigned long long writerStart = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::string target;
    std::string copy;
    bool copied = false;
};

bool ReadNote(const std::string& path, Note& note) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> fields;
    for (std::string field; std::getline(in, field, '\0');) fields.push_back(field);
    if (fields.size() < 7 || fields[0] != kNoteKind) return false;  // cut while it was begun
    note.writer = static_cast<pid_t>(std::strtol(fields[1].c_str(), nullptr, 10));
    note.writerStart = std::strtoull(fields[2].c_str(), nullptr, 10);
    note.device = static_cast<dev_t>(std::strtoull(fields[3].c_str(), nullptr, 10));
    note.inode = static_cast<ino_t>(std::strtoull(fields[4].c_str(), nullptr, 10));
    note.target = fields[5];
    note.copy = fields[6];
    note.copied = fields.size() > 7 && fields[7] == kCopiedMark;
    return true;
}

bool CopyAll(int from, int to) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteAll(to, std::string(buffer, static_cast<size_t>(n)))) return false;
    }
}

// Puts the former content back only where nothing can be lost by it: the target is still the
// file that was being written and it is empty (the write was cut before its first byte
// reached it). A target that holds anything may hold what someone wrote after the writer
// died (another export, the person), and only the person can say which content to keep:
// that one is told, never overwritten.
bool PutBackWhereNothingIsLost(const Note& note) {
    const int target = open(note.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (target < 0) return false;
    struct stat st{};
    bool back = fstat(target, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == note.device &&
                st.st_ino == note.inode && st.st_size == 0;
    if (back) {
        const int copy = open(note.copy.c_str(), O_RDONLY | O_CLOEXEC);
        back = copy >= 0 && CopyAll(copy, target) && fsync(target) == 0;
        if (copy >= 0) close(copy);
        if (!back) (void)ftruncate(target, 0);  // as it was found: empty
    }
    close(target);
    if (back) unlink(note.copy.c_str());
    return back;
}

}  // namespace

std::string KeptFilesFolder() {
    std::string state;
    if (const char* variable = std::getenv("XDG_STATE_HOME"); variable && *variable == '/') state = variable;
    else if (const std::string home = HomeFolder(); !home.empty()) state = home + "/.local/state";
    if (state.empty()) {
        errno = ENOENT;
        return "";
    }
    const std::string kept = state + "/desklor";
    return MakeFolder(kept) ? kept : "";
}

std::string FormerContentName(const std::string& targetName) {
    static std::atomic<unsigned> counter{0};
    const std::string suffix = ".former-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string name = targetName.substr(0, kLongestName - suffix.size());
    // Cut at the start of a UTF-8 character, never inside one.
    while (name.size() < targetName.size() && !name.empty() && (targetName[name.size()] & 0xC0) == 0x80)
        name.pop_back();
    return name + suffix;
}

RollbackNote::~RollbackNote() {
    if (m_fd >= 0) close(m_fd);
}

bool RollbackNote::Begin(const std::string& target, const struct stat& file, const std::string& copy) {
    const std::string journal = JournalFolder();
    if (journal.empty()) return false;
    static std::atomic<unsigned> counter{0};
    m_path = journal + "/" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0) return false;
    std::string note;
    for (const std::string& field :
         {std::string(kNoteKind), std::to_string(getpid()), std::to_string(StartOf(getpid())),
          std::to_string(file.st_dev), std::to_string(file.st_ino), target, copy})
        note += field + '\0';
    if (WriteAll(m_fd, note) && fsync(m_fd) == 0) {
        const int folder = open(journal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)fsync(folder);  // the note's name on disk too
            close(folder);
        }
        return true;
    }
    const int error = errno;
    End();
    errno = error;
    return false;
}

bool RollbackNote::MarkCopied() { return WriteAll(m_fd, std::string(kCopiedMark) + '\0') && fsync(m_fd) == 0; }

void RollbackNote::End() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
    unlink(m_path.c_str());
    m_path.clear();
}

std::vector<InterruptedWrite> TakeInterruptedWrites() {
    std::vector<InterruptedWrite> found;
    const std::string journal = JournalFolder();
    DIR* folder = journal.empty() ? nullptr : opendir(journal.c_str());
    if (!folder) return found;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') continue;
        const std::string path = journal + "/" + entry->d_name;
        Note note;
        const bool read = ReadNote(path, note);
        if (read && !WriterIsGone(note.writer, note.writerStart)) continue;  // a write under way
        // One not whole yet may be being begun now: its name starts with its writer's pid.
        const pid_t namedWriter = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (!read && (kill(namedWriter, 0) == 0 || errno == EPERM)) continue;
        // Taken by removing it: a second program starting at the same time does not tell it too.
        if (unlink(path.c_str()) != 0 || !read) continue;
        struct stat copy{};
        if (!note.copied) {
            unlink(note.copy.c_str());  // the target was never touched
            continue;
        }
        if (stat(note.copy.c_str(), &copy) != 0) continue;  // the write had ended and dropped it
        found.push_back({note.target, note.copy, PutBackWhereNothingIsLost(note)});
    }
    closedir(folder);
    return found;
}

}  // namespace w32
