/*
 * Carries Windows file calls onto POSIX: NativePath rewrites the path as UTF-8 with forward
 * slashes, the system call runs, and its errno is mapped to the thread's last error. Opening goes
 * through OpenNative, which opens a binary stream and, unless the mode contains 'b', wraps it in a
 * cookie stream that translates line ends. A folder search reads and filters the whole folder in
 * FindFirstFileW; FindNextFileW then hands out the stored entries until FindClose ends the search.
 */
#include "w32file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

#include "codepage.h"
#include "w32error.h"
#include "w32handle.h"
#include "w32sync.h"

namespace w32 {

// Only separators and encoding change, so a relative path stays relative and a drive prefix
// remains part of the text.
std::string NativePath(const std::wstring& path) {
    std::wstring slashed(path);
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    return codepage::WideToUtf8(slashed);
}

// Null becomes an empty path, which callers either reject or let the system call fail on.
std::string NativePath(const wchar_t* path) { return path ? NativePath(std::wstring(path)) : std::string(); }

// The text must become wide before backslashes are replaced. In GBK the byte of a backslash can
// also be the second half of a two-byte character, and replacing it bytewise would damage that
// character.
std::string NativePathFromAnsi(const char* ansiPath) {
    return ansiPath ? NativePath(codepage::GbkToWide(ansiPath)) : std::string();
}

std::wstring WindowsPath(const std::string& nativePath) {
    std::wstring wide = codepage::Utf8ToWide(nativePath);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

// Worked out once, on first use, and then returned from the static. If the link cannot be read the
// answer is ".", the current folder.
std::string ProgramFolder() {
    static const std::string folder = [] {
        std::vector<char> buffer(4096);
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        if (n <= 0) return std::string(".");
        // readlink writes no terminator, so the string is built from the returned count.
        std::string path(buffer.data(), static_cast<size_t>(n));
        auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }();
    return folder;
}

}  // namespace w32

namespace {

// ---- text-mode streams -------------------------------------------------------------
// A text-mode FILE* is a glibc cookie stream over a binary one, so every stdio call
// (fputs, fprintf, fgets, fread, ...) gets the Windows CRT's line-end translation.

struct TextStream {
    // Owned by the wrapper: TextClose closes it together with the outer stream.
    FILE* file = nullptr;
    bool sawCtrlZ = false;  // Ctrl-Z ends a text-mode read, as on Windows
};

// Fills the buffer with translated bytes, returning 0 for end of file. Once Ctrl-Z has been seen,
// each later read ends at once until a seek clears the flag.
ssize_t TextRead(void* cookie, char* buffer, size_t size) {
    auto* stream = static_cast<TextStream*>(cookie);
    if (stream->sawCtrlZ) return 0;
    size_t n = 0;
    while (n < size) {
        int c = getc_unlocked(stream->file);
        if (c == EOF) break;
        if (c == 0x1A) {
            stream->sawCtrlZ = true;
            break;
        }
        if (c == '\r') {
            // A carriage return needs one character of lookahead. "\r\n" becomes "\n", while a
            // lone "\r" is kept and its successor pushed back to be examined itself, so "\r\r\n"
            // reads as "\r\n".
            int next = getc_unlocked(stream->file);
            if (next == '\n') c = '\n';
            else if (next != EOF) ungetc(next, stream->file);
        }
        buffer[n++] = static_cast<char>(c);
    }
    // Bytes gathered before an error are still delivered; -1 is reported only when the read
    // obtained nothing.
    if (n == 0 && ferror(stream->file)) return -1;
    return static_cast<ssize_t>(n);
}

// Writes each run between line feeds in one piece and puts "\r\n" for each line feed. The result
// counts the caller's bytes, not those stored: "a\nb" writes four bytes and returns 3, since a
// larger number than was offered would confuse stdio.
ssize_t TextWrite(void* cookie, const char* buffer, size_t size) {
    auto* stream = static_cast<TextStream*>(cookie);
    const char* p = buffer;
    const char* end = buffer + size;
    while (p < end) {
        const char* lf = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = lf ? lf : end;
        // A cookie write function reports failure with 0; negative values are not allowed there.
        if (stop > p && fwrite(p, 1, static_cast<size_t>(stop - p), stream->file) != static_cast<size_t>(stop - p)) return 0;
        if (!lf) break;
        if (fwrite("\r\n", 1, 2, stream->file) != 2) return 0;
        p = lf + 1;
    }
    return static_cast<ssize_t>(size);
}

// Moves the underlying stream and reports its raw byte offset, in which a stored "\r\n" counts as
// two.
int TextSeek(void* cookie, off64_t* position, int whence) {
    auto* stream = static_cast<TextStream*>(cookie);
    if (fseeko(stream->file, *position, whence) != 0) return -1;
    // The new position may lie before the Ctrl-Z, so reading has to be possible again.
    stream->sawCtrlZ = false;
    *position = ftello(stream->file);
    return 0;
}

// The unique_ptr frees the TextStream on return even when fclose fails, for example because the
// last buffered bytes cannot be written.
int TextClose(void* cookie) {
    std::unique_ptr<TextStream> stream(static_cast<TextStream*>(cookie));
    return fclose(stream->file) == 0 ? 0 : -1;
}

// One CRT mode split in two, because the inner stream and its wrapper are opened with different
// modes.
struct ParsedMode {
    std::string stdioMode;   // for the underlying binary stream
    std::string cookieMode;  // for the text-mode wrapper
    bool text = true;
};

// Reduces a CRT mode ("wt", "a+", "rb", "w, ccs=UTF-8", ...) to what stdio understands.
bool ParseMode(const char* mode, ParsedMode& out) {
    if (!mode || !strchr("rwa", mode[0])) return false;
    // Everything from the comma on is dropped, so letters of an encoding name are not mistaken for
    // flags. "a+, ccs=UTF-8" leaves "a+", which gives stdioMode "a+b" and cookieMode "r+".
    const std::string m(mode, strcspn(mode, ","));
    const bool plus = m.find('+') != std::string::npos;
    out.text = m.find('b') == std::string::npos;
    out.stdioMode = std::string(1, m[0]) + (plus ? "+" : "") + "b";
    if (m.find('x') != std::string::npos) out.stdioMode += 'x';
    // The wrapper never gets an append mode, because the inner stream already puts appended bytes
    // at the end. A "w" here truncates nothing, as it only states the direction.
    out.cookieMode = plus ? "r+" : (m[0] == 'r' ? "r" : "w");
    return true;
}

// Takes over binary. The caller gets back either that stream or a wrapper that closes it, and if
// wrapping fails it has already been closed here.
FILE* InMode(FILE* binary, const ParsedMode& parsed) {
    if (!parsed.text) return binary;
    auto* stream = new TextStream{binary, false};
    FILE* wrapped = fopencookie(stream, parsed.cookieMode.c_str(), {TextRead, TextWrite, TextSeek, TextClose});
    if (!wrapped) {
        fclose(binary);
        delete stream;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return wrapped;
}

// Common end of the opening functions. Bad arguments set both errno and the last error, so callers
// that check either one see the failure.
FILE* OpenNative(const std::string& path, const char* mode) {
    ParsedMode parsed;
    if (path.empty() || !ParseMode(mode, parsed)) {
        errno = EINVAL;
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    FILE* file = fopen(path.c_str(), parsed.stdioMode.c_str());
    if (!file) {
        SetLastError(w32::ErrorFromErrno(errno));
        return nullptr;
    }
    return InMode(file, parsed);
}

// Read-only reflects the owner's write bit alone, and hidden follows the leading-dot convention,
// with "." and ".." left out.
DWORD AttributesOf(const struct stat& st, const std::string& name) {
    DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

// A path ending in a slash gives an empty name, which AttributesOf does not treat as hidden.
std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// FILETIME counts 100-nanosecond steps from 1601, so the seconds between 1601 and 1970 are added
// first. The start of 1970 becomes 116444736000000000, which is then split into two 32-bit halves.
FILETIME FileTimeFrom(const timespec& ts) {
    const long long ticks = (static_cast<long long>(ts.tv_sec) + 11644473600LL) * 10000000LL + ts.tv_nsec / 100;
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return t;
}

// stat follows links, so a link whose target is gone counts as absent, as does a path that cannot
// be examined.
bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// ---- folder listing --------------------------------------------------------------

bool WildcardMatch(const wchar_t* pattern, const wchar_t* name) {
    // Iterative "*"/"?" matching with one backtrack point, case-insensitive.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        // A '?' takes exactly one character. The test for '*' keeps a literal star in the name
        // from being matched as an ordinary character.
        if (*pattern == L'?' || (*pattern && *pattern != L'*' && towlower(*pattern) == towlower(*name))) {
            ++pattern;
            ++name;
        } else if (*pattern == L'*') {
            // The star first matches nothing; its place and the current name position are kept for
            // a later retry.
            star = pattern++;
            resume = name;
        } else if (star) {
            // On a mismatch the latest star swallows one more character. For "*ab" and "aab", the
            // second 'a' fails against 'b', matching restarts at that 'a', and "ab" then fits.
            // Earlier stars never need another try.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*') ++pattern;
    // With the name used up, only stars may remain in the pattern, as they can match nothing.
    return *pattern == 0;
}

// One running search: the matching entries as they were when it began, and the index of the next
// one to hand out. Files created or deleted later do not change it.
class FindHandle final : public w32::KernelObject {
public:
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;

protected:
    // A search has nothing to wait for, so an attempt to acquire it is always refused.
    bool TryAcquireLocked() override { return false; }
};

// If stat fails, for example on a link without a target, the entry is still returned and only its
// name is filled in here.
WIN32_FIND_DATAW FindDataOf(const std::string& folder, const std::string& name) {
    WIN32_FIND_DATAW data;
    struct stat st{};
    if (stat((folder + "/" + name).c_str(), &st) == 0) {
        data.dwFileAttributes = AttributesOf(st, name);
        // struct stat offers no creation time, so the inode change time stands in; changing
        // permissions also moves it.
        data.ftCreationTime = FileTimeFrom(st.st_ctim);
        data.ftLastAccessTime = FileTimeFrom(st.st_atim);
        data.ftLastWriteTime = FileTimeFrom(st.st_mtim);
        const auto size = S_ISDIR(st.st_mode) ? 0ull : static_cast<unsigned long long>(st.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    const std::wstring wide = codepage::Utf8ToWide(name);
    // One place is kept for the terminator, so a longer name is cut to MAX_PATH - 1 characters.
    const size_t n = std::min<size_t>(wide.size(), MAX_PATH - 1);
    std::copy_n(wide.data(), n, data.cFileName);
    data.cFileName[n] = 0;
    return data;
}

}  // namespace

// Takes ownership of binary in every case: a mode that cannot be parsed closes it, so the caller
// must not use or close it after a null result.
FILE* w32::StreamInMode(FILE* binary, const char* mode) {
    ParsedMode parsed;
    if (binary && ParseMode(mode, parsed)) return InMode(binary, parsed);
    if (binary) fclose(binary);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

FILE* w32_fopen(const wchar_t* path, const char* mode) { return OpenNative(w32::NativePath(path), mode); }

FILE* _wfopen(const wchar_t* path, const wchar_t* mode) {
    return mode ? OpenNative(w32::NativePath(path), codepage::WideToUtf8(mode).c_str()) : nullptr;
}

FILE* w32_fopenA(const char* ansiPath, const char* mode) { return OpenNative(w32::NativePathFromAnsi(ansiPath), mode); }

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return w32::FailFromErrno();
    const std::wstring path = w32::WindowsPath(cwd.data());
    // The two results differ by the terminator. For a four-character path, size 4 copies nothing
    // and returns 5, while size 5 copies the path and returns 4. A null buffer asks for the size.
    if (!buffer || size <= path.size()) return static_cast<DWORD>(path.size() + 1);
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

// chdir changes the folder for the whole process, so relative paths in other threads are affected
// too.
BOOL SetCurrentDirectoryW(LPCWSTR path) {
    return chdir(w32::NativePath(path).c_str()) == 0 ? TRUE : w32::FailFromErrno();
}

DWORD GetFileAttributesW(LPCWSTR path) {
    const std::string native = w32::NativePath(path);
    struct stat st{};
    if (native.empty() || stat(native.c_str(), &st) != 0) {
        // For an empty path stat was never called and errno may be stale, so a fixed code is used
        // instead.
        SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : w32::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    return AttributesOf(st, BaseName(native));
}

// Only the read-only bit has an effect; other attributes are accepted and ignored.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    const std::string native = w32::NativePath(path);
    struct stat st{};
    if (stat(native.c_str(), &st) != 0) return w32::FailFromErrno();
    mode_t mode = st.st_mode & 07777;
    // Setting read-only removes write permission for everyone, while clearing it gives it back to
    // the owner alone. Mode 0664 becomes 0444 and then 0644, so the round trip does not restore
    // group access.
    if (attributes & FILE_ATTRIBUTE_READONLY) mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else mode |= S_IWUSR;
    return chmod(native.c_str(), mode) == 0 ? TRUE : w32::FailFromErrno();
}

BOOL PathFileExistsW(LPCWSTR path) { return Exists(w32::NativePath(path)) ? TRUE : FALSE; }

BOOL DeleteFileW(LPCWSTR path) {
    const std::string native = w32::NativePath(path);
    struct stat st{};
    // Folders are refused here with one fixed code and are left to RemoveDirectoryW. As stat
    // follows links, a link to a folder is refused too.
    if (stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return unlink(native.c_str()) == 0 ? TRUE : w32::FailFromErrno();
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
    const std::string from = w32::NativePath(existing), to = w32::NativePath(target);
    if (failIfExists && Exists(to)) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    std::error_code error;
    // Overwriting can be allowed throughout because failIfExists was handled above. The error_code
    // overload reports failure without throwing.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        SetLastError(w32::ErrorFromErrno(error.value()));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    const std::string from = w32::NativePath(existing), to = w32::NativePath(target);
    if (!Exists(from)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // rename would silently replace an existing target file, so this check has to come before it.
    if (Exists(to)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
    if (errno != EXDEV) return w32::FailFromErrno();
    // Another file system: copy and delete, as Windows does for files across volumes.
    if (!CopyFileW(existing, target, TRUE)) return FALSE;
    // The source is deleted only after the copy has succeeded. If the deletion fails, the call
    // reports failure and both files exist.
    return unlink(from.c_str()) == 0 ? TRUE : w32::FailFromErrno();
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
    if (mkdir(w32::NativePath(path).c_str(), 0777) == 0) return TRUE;
    // When mkdir reports ENOENT it is a parent folder that is missing, which Windows calls a path
    // error. Only the last level of the path is created.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : w32::ErrorFromErrno(errno));
    return FALSE;
}

// rmdir removes empty folders only; one with contents gives ERROR_DIR_NOT_EMPTY through the errno
// mapping.
BOOL RemoveDirectoryW(LPCWSTR path) {
    return rmdir(w32::NativePath(path).c_str()) == 0 ? TRUE : w32::FailFromErrno();
}

// Collects all matches before returning, so the folder is closed again by then and later calls
// only walk a list. Wildcards work in the last path part alone.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data) {
    const std::string native = w32::NativePath(pattern);
    if (native.empty() || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const auto slash = native.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    std::wstring namePattern = codepage::Utf8ToWide(slash == std::string::npos ? native : native.substr(slash + 1));
    // On Windows "*.*" also matches names without a dot, which the plain matcher would reject.
    if (namePattern == L"*.*") namePattern = L"*";

    // The smart pointer closes the folder on each way out of the function.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : w32::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindHandle>();
    // Entries keep the order readdir gives, which is not sorted, and "." and ".." are included
    // when the pattern fits them.
    while (dirent* entry = readdir(dir.get())) {
        if (WildcardMatch(namePattern.c_str(), codepage::Utf8ToWide(entry->d_name).c_str()))
            find->entries.push_back(FindDataOf(folder, entry->d_name));
    }
    // No match counts as failure and yields no handle, so there is nothing to close.
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = find->entries[find->next++];
    // The first entry has already been handed out and next stands at 1, so FindNextFileW continues
    // with the second.
    return w32::RegisterHandle(find);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
    auto object = w32::LookupHandleAs<FindHandle>(find);
    if (!object || !data) return FALSE;
    // Running out of entries has its own error code, which lets a loop tell a normal end from a
    // failure. The handle stays open until FindClose.
    if (object->next >= object->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *data = object->entries[object->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // The type check comes first so that a handle of another kind is refused and not closed by
    // mistake.
    if (!w32::LookupHandleAs<FindHandle>(find)) return FALSE;
    return CloseHandle(find);
}
