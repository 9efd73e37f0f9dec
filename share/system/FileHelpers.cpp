/*
 * Creates chains of folders, removes folder trees, and loads or saves whole files through
 * Win32-style calls. Both removal functions run the same depth-first recursion, RemoveTree, and
 * differ in which entry names it skips and whether it resets attributes first. Results of single
 * deletions are not checked, so a removal carries on past an entry that stays.
 */
#include "system/FileHelpers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>

#include "w32file.h"

namespace {

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

enum class Kind { Folder, Link, Other };

// Looked at without following links, so a link to a folder is never walked into.
Kind KindOf(const std::wstring& path) {
    struct stat st{};
    // An entry that cannot be examined counts as Other, so RemoveTree tries to delete it as a file
    // and does not descend into it.
    if (lstat(w32::NativePath(path).c_str(), &st) != 0) return Kind::Other;
    return S_ISDIR(st.st_mode) ? Kind::Folder : (S_ISLNK(st.st_mode) ? Kind::Link : Kind::Other);
}

enum class Skip { NamesWithDot, DotEntriesOnly };

bool Skipped(const wchar_t* name, Skip skip) {
    if (skip == Skip::NamesWithDot) return name[0] == L'.';
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// Removes what `folder` holds (per the skip rule), then the folder itself.
void RemoveTree(const std::wstring& folder, Skip skip, bool clearAttributes) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop `continue` jumps to the condition, so FindNextFileW still
            // advances past a skipped entry.
            if (Skipped(entry.cFileName, skip)) continue;
            const std::wstring path = folder + L"\\" + entry.cFileName;
            const Kind kind = KindOf(path);
            if (clearAttributes && kind != Kind::Link) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (kind == Kind::Folder)
                RemoveTree(path, skip, clearAttributes);
            else if (kind == Kind::Link)
                unlink(w32::NativePath(path).c_str());  // DeleteFileW would look through it
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    // This fails on a folder that is not empty, which is how a folder holding a skipped dot entry
    // survives.
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

int _tcheck_if_mkdir(wchar_t* path) {
    if (!path) return 0;
    const std::wstring whole(path);
    if (Exists(whole)) return 1;
    int result = 1;
    // Starting at 1 keeps a leading separator from giving an empty prefix. "a/b/c" tries "a" and
    // "a/b"; "a/b/c/" tries "a/b/c" as well. A failure is remembered, but the deeper levels are
    // still tried.
    for (size_t i = 1; i < whole.size(); ++i) {
        if (whole[i] != L'/' && whole[i] != L'\\') continue;
        const std::wstring prefix = whole.substr(0, i);
        if (!Exists(prefix) && !CreateDirectoryW(prefix.c_str(), nullptr)) result = 0;
    }
    return result;
}

void _tremove_dir(wchar_t* path) {
    if (path && *path) RemoveTree(path, Skip::NamesWithDot, false);
}

void DeleteDirectory(CString& path) {
    if (!path.IsEmpty()) RemoveTree(path.GetString(), Skip::DotEntriesOnly, true);
}

std::string LoadFromFile(const char* path) {
    std::string bytes;
    FILE* file = path ? w32_fopenA(path, "rb") : nullptr;
    if (!file) return bytes;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    fclose(file);
    // Without a zero byte find gives npos, and substr then returns the whole content.
    return bytes.substr(0, bytes.find('\0'));
}

bool SaveToFile(const char* path, const char* data, int size, bool append) {
    FILE* file = path ? w32_fopenA(path, append ? "ab" : "wb") : nullptr;
    if (!file) return false;
    bool written = true;
    if (size > 0) written = data && fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    // The close flushes the stream: a failure there is a failed write too.
    return fclose(file) == 0 && written;
}
