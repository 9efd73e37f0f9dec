#include "w32replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "w32file.h"

namespace w32 {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a new file with a name no other writer in this or another process holds (O_EXCL),
// with the target's permissions when it exists (the umask's otherwise).
std::string CreateUniqueFileBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string base = FolderOf(target) + "/." + target.substr(target.find_last_of('/') + 1);
    struct stat targetStat{};
    const bool keepMode = stat(target.c_str(), &targetStat) == 0 && S_ISREG(targetStat.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = base + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (keepMode) fchmod(fd, targetStat.st_mode & 07777);
            close(fd);
            return name;
        }
        if (errno != EEXIST) break;
    }
    return std::string();
}

}  // namespace

ReplacementFile::ReplacementFile(const std::wstring& target, const char* mode) : m_target(NativePath(target)) {
    if (m_target.empty() || m_target.back() == '/') return;
    m_temp = CreateUniqueFileBeside(m_target);
    if (m_temp.empty()) return;
    m_file = w32_fopen(WindowsPath(m_temp).c_str(), mode);
    if (!m_file) Discard();
}

ReplacementFile::~ReplacementFile() { Discard(); }

bool ReplacementFile::Commit() {
    if (!m_file) return false;
    const bool written = fflush(m_file) == 0 && !ferror(m_file);
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    if (!written || !closed || rename(m_temp.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
}

void ReplacementFile::Discard() {
    if (m_file) fclose(m_file);
    m_file = nullptr;
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
}

}  // namespace w32
