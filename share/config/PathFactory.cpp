/*
 * Builds the client's file locations by joining the folder names below with the file names from
 * the header's tables. Private locations all start in GetPrivateRootPath, which refuses a bad user
 * name with the empty text, and InFolder carries that empty text through each later join. The
 * char* getters send the finished path through ToAnsiBuffer into static buffers of their own. Most
 * functions only compose text; ComPathToAbsPath, GetExistConfigFileName, FileCopyTo and
 * GetProfitLossDbPath also consult or change the disk, relative to the current directory at the
 * time of the call.
 */
#include "config/PathFactory.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "codepage.h"
#include "w32file.h"

namespace {

// Folder names shared by the getters.
constexpr wchar_t kRoot[] = L"./";
// Serves both areas: ./CONFIG/ and ./private/<user>/CONFIG/ take their last folder from this one
// name, so changing it moves both.
constexpr wchar_t kConfig[] = L"CONFIG";
constexpr wchar_t kWorkspace[] = L"workspace";
constexpr wchar_t kTrade[] = L"trade";
constexpr wchar_t kPrivate[] = L"private";
constexpr wchar_t kExcel[] = L"excel";
constexpr wchar_t kChart[] = L"chart";
constexpr wchar_t kImage[] = L"image";
constexpr wchar_t kFont[] = L"font";
constexpr wchar_t kMarketData[] = L"marketdata";
constexpr wchar_t kDump[] = L"dump";
// Used as the file name in both CONFIG folders and as the search pattern of the copy in
// GetProfitLossDbPath, so the spelling has to match the file on disk.
constexpr wchar_t kProfitLossDb[] = L"TradeLoacate.mdb";

constexpr size_t kAnsiPathBufferSize = 260;
using AnsiPathBuffer = char[kAnsiPathBufferSize];

// Puts the GBK form of `path` into `buffer`; a path that does not fit gives the empty text
// rather than a cut one, which would name another file. The buffer belongs to one getter
// for the whole process: writers take turns, so a text is never a mix of two.
char* ToAnsiBuffer(const CString& path, AnsiPathBuffer& buffer) {
    // One mutex for all the getters, since this is a single function and not a template; it is
    // held during the conversion too.
    static std::mutex writing;
    const std::lock_guard<std::mutex> hold(writing);
    const std::string ansi = codepage::WideToGbk(path.str());
    // The size counts GBK bytes without the terminator, so 259 fits and 260 does not. A Chinese
    // character takes two bytes: 130 of them already fill 260 and give the empty text.
    if (ansi.size() >= kAnsiPathBufferSize) {
        buffer[0] = '\0';
    } else {
        std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    }
    return buffer;
}

// Returns the empty text when the system call fails, which ComPathToAbsPath passes on as its own
// failure.
CString CurrentDirectory() {
    std::vector<wchar_t> buffer(512);
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (n == 0) return CString();
        // On success the call returns the length without the terminator, so n is below the buffer
        // size; otherwise n is the size needed with the terminator. A directory of 600 characters
        // first gives 601, the buffer grows to 601, and the second call gives 600. The loop also
        // covers a directory that changes to a longer one between two calls.
        if (n < buffer.size()) return CString(buffer.data(), static_cast<int>(n));
        buffer.resize(n);
    }
}

// Drops "." segments and resolves ".." against the segment before it, on a "\\"-separated
// absolute path, as the platform's full-path form shows a folder.
CString CollapseDotSegments(const CString& path) {
    std::vector<std::wstring> kept;
    const std::wstring& text = path.str();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L'\\', start);
        const std::wstring segment = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (segment == L"..") {
            // The first segment, such as the drive, is never removed, so surplus ".." segments are
            // dropped. "C:\app\CONFIG\..\image" keeps C:, app and CONFIG, removes CONFIG at the
            // "..", and ends as "C:\app\image".
            if (kept.size() > 1) kept.pop_back();
        } else if (segment != L"." || kept.empty()) {
            // Empty segments are kept on purpose: they bring back the leading backslashes of a
            // network path and a final backslash when the parts are joined.
            kept.push_back(segment);
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    std::wstring joined;
    for (size_t i = 0; i < kept.size(); ++i) joined += (i ? L"\\" : L"") + kept[i];
    return CString(joined);
}

// A folder of that name counts as well, and a failed query for whatever reason counts as absent.
bool EntryExists(const CString& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// A name that could climb out of ./private/ or name a folder below another user's.
bool LeavesPrivateArea(const CString& user) {
    // The test for ".." looks anywhere in the name, so "a..b" is refused too. The empty name
    // passes.
    return user.Find(L'/') >= 0 || user.Find(L'\\') >= 0 || user.Find(L"..") >= 0;
}

// `folder` + `rest`, or the empty text for a refused private area (an empty folder).
CString InFolder(const CString& folder, const CString& rest) { return folder.IsEmpty() ? CString() : folder + rest; }

}  // namespace

// ---- tables ---------------------------------------------------------------------------

#define SHARE_DEFINE_BARE(name, file) \
    CString CPathFactory::name() { return CString(file); }
#define SHARE_DEFINE_PUBLIC_CONFIG(name, file) \
    CString CPathFactory::name() { return GetPublicConfigPath() + file; }
#define SHARE_DEFINE_PRIVATE_CONFIG(name, file) \
    CString CPathFactory::name(const CString& user) { return InFolder(GetPrivateConfigPath(user), file); }
#define SHARE_DEFINE_IMAGE(name, file) \
    CString CPathFactory::name() { return GetImagePath() + file; }
// The static buffer sits inside the expanded function, so each getter of the table gets a separate
// one and a call to one getter leaves the text of another intact.
#define SHARE_DEFINE_PUBLIC_CONFIG_ANSI(name, file)       \
    char* CPathFactory::name() {                          \
        static AnsiPathBuffer buffer;        \
        return ToAnsiBuffer(GetPublicConfigPath() + file, buffer); \
    }
#define SHARE_DEFINE_PRIVATE_CONFIG_ANSI(name, file)      \
    char* CPathFactory::name(const CString& user) {       \
        static AnsiPathBuffer buffer;        \
        return ToAnsiBuffer(InFolder(GetPrivateConfigPath(user), file), buffer); \
    }
// Each table row becomes one function: X(GetServerInfoPath, L"server_info.xml") turns into a
// getter returning "./CONFIG/server_info.xml". The class declares its getters from the same
// tables, so a new file needs only a new row.
SHARE_BARE_FILE_NAMES(SHARE_DEFINE_BARE)
SHARE_PUBLIC_CONFIG_FILES(SHARE_DEFINE_PUBLIC_CONFIG)
SHARE_PRIVATE_CONFIG_FILES(SHARE_DEFINE_PRIVATE_CONFIG)
SHARE_IMAGE_FILES(SHARE_DEFINE_IMAGE)
SHARE_PUBLIC_CONFIG_ANSI_FILES(SHARE_DEFINE_PUBLIC_CONFIG_ANSI)
SHARE_PRIVATE_CONFIG_ANSI_FILES(SHARE_DEFINE_PRIVATE_CONFIG_ANSI)

// ---- folders --------------------------------------------------------------------------

CString CPathFactory::GetRootPath() { return CString(kRoot); }
CString CPathFactory::GetPublicConfigPath() { return GetRootPath() + kConfig + L"/"; }
CString CPathFactory::GetPublicWorkspacePath() { return GetRootPath() + kWorkspace + L"/"; }
CString CPathFactory::GetImagePath() { return GetRootPath() + kImage + L"/"; }
CString CPathFactory::GetFontPath() { return GetRootPath() + kFont + L"/"; }
CString CPathFactory::GetTemplatePath() { return GetRootPath() + L"template/"; }
CString CPathFactory::GetOfflineDataPath() { return GetRootPath() + L"offlinedata/"; }
CString CPathFactory::GetDumpPathName() { return GetRootPath() + kDump; }
CString CPathFactory::GetMarketDataDir() { return CString(kMarketData); }

CString CPathFactory::GetPrivateRootPath(const CString& user) {
    // Has to come before any joining, because the other private getters recognise a refused name
    // only by this empty result.
    if (LeavesPrivateArea(user)) return CString();
    CString path = GetRootPath() + kPrivate + L"/";
    if (!user.IsEmpty()) path += user + L"/";
    return path;
}
// Without InFolder a refused name would yield the plain relative path "CONFIG/" instead of the
// empty text. The same holds for the four getters that follow.
CString CPathFactory::GetPrivateConfigPath(const CString& user) { return InFolder(GetPrivateRootPath(user), CString(kConfig) + L"/"); }
CString CPathFactory::GetPrivateWorkspacePath(const CString& user) { return InFolder(GetPrivateRootPath(user), CString(kWorkspace) + L"/"); }
CString CPathFactory::GetPrivateTradePath(const CString& user) { return InFolder(GetPrivateRootPath(user), CString(kTrade) + L"/"); }
CString CPathFactory::GetPrivateExcelPath(const CString& user) { return InFolder(GetPrivateRootPath(user), CString(kExcel) + L"/"); }
CString CPathFactory::GetPrivateKLinePath(const CString& user) { return InFolder(GetPrivateRootPath(user), CString(kChart) + L"/"); }

// ---- files with an argument of their own ------------------------------------------------

CString CPathFactory::GetMarketDataFlagName(unsigned long kind) {
    return CString(kind == 0 ? L"dataflag.xml" : L"historyflag.xml");
}
CString CPathFactory::GetUserTradeCfgFileFullName(const CString& user) { return InFolder(GetPrivateTradePath(user), L"tradeCfg.xml"); }
CString CPathFactory::GetUserNoteInfoFilePath(const CString& user) { return InFolder(GetPrivateRootPath(user), L"note/"); }
CString CPathFactory::GetUserPrivateConfig(const CString& user) {
    // Only an empty user gets the public file; a refused name gives the empty text and does not
    // fall back to it.
    return InFolder(user.IsEmpty() ? GetPublicConfigPath() : GetPrivateConfigPath(user), L"userConfig.json");
}
CString CPathFactory::GetFundHoldFileFullName() { return GetOfflineDataPath() + L"FundHold.dat"; }
CString CPathFactory::GetImageMainFrameTitlePath(bool active) {
    return GetImagePath() + (active ? L"mainframeA.png" : L"mainframeD.png");
}

char* CPathFactory::GetMarketDataFlagPath(unsigned long kind) {
    static AnsiPathBuffer buffer;
    return ToAnsiBuffer(GetMarketDataDir() + L"\\" + GetMarketDataFlagName(kind), buffer);
}

char* CPathFactory::GetOptStrategyInfoFileName(const CString& user, const CString& name) {
    static AnsiPathBuffer buffer;
    return ToAnsiBuffer(InFolder(GetPrivateConfigPath(user), L"opt_strategy/" + name + L".dat"), buffer);
}

// ---- operations -------------------------------------------------------------------------

CString CPathFactory::ComPathToAbsPath(const CString& path) {
    if (path.GetLength() < 2 || path[0] != L'.' || path[1] != L'/') return CString();
    const CString folder = CurrentDirectory();
    if (folder.IsEmpty()) return CString();
    // Mid(1) drops the "." but keeps the slash as separator: "C:\app" and "./CONFIG/a.xml" give
    // "C:\app\CONFIG\a.xml" once the slashes are replaced. The replacement must precede the later
    // steps, which look for backslashes only.
    CString absolute = folder + path.Mid(1);
    absolute.Replace(L'/', L'\\');

    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(path, &found);
    // Nothing matched, so the path is returned as joined, with its dot segments still in it.
    if (search == INVALID_HANDLE_VALUE) return absolute;
    FindClose(search);
    // The entry as the search reports it: its folder in full form and its name as on disk.
    return CollapseDotSegments(absolute.Left(absolute.ReverseFind(L'\\') + 1) + found.cFileName);
}

bool CPathFactory::GetExistConfigFileName(CString& found, const CString& fileName, const CString& user) {
    if (fileName.IsEmpty()) return false;
    found.Empty();
    // A candidate counts only under its exact name, so that `found` opens on a file system
    // that tells case apart.
    const CString privateCopy = InFolder(GetPrivateConfigPath(user), fileName);
    // Both tests are needed: an empty user still yields a real path, "./private/CONFIG/" and the
    // file name, which must not count as a private copy, while a refused name yields an empty one.
    // In either case the search goes on to the public file.
    if (!user.IsEmpty() && !privateCopy.IsEmpty() && EntryExists(privateCopy)) {
        found = privateCopy;
        return true;
    }
    if (EntryExists(GetPublicConfigPath() + fileName)) {
        found = GetPublicConfigPath() + fileName;
        return true;
    }
    return false;
}

CString CPathFactory::GetSaveConfigFileName(const CString& fileName, CString user) {
    if (fileName.IsEmpty()) return CString();
    // Unlike the search above, a refused name does not lead to the public folder, so its settings
    // cannot be written over the file all users share.
    return InFolder(user.IsEmpty() ? GetPublicConfigPath() : GetPrivateConfigPath(user), fileName);
}

void CPathFactory::FileCopyTo(CString source, CString target, CString pattern, int failIfExists) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(source + L"\\" + pattern, &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        // The result is ignored, so one failed copy does not stop the rest. CopyFileW fails on
        // folders, which is how sub-folders, "." and ".." are passed over.
        CopyFileW(source + L"\\" + entry.cFileName, target + L"\\" + entry.cFileName, failIfExists);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

CString CPathFactory::GetProfitLossDbPath(const CString& user) {
    const CString db = InFolder(GetPrivateConfigPath(user), kProfitLossDb);
    if (db.IsEmpty()) return CString();
    // Copies only when the user has no database yet; the 0 would let the copy replace an existing
    // one. The private folder is not created here, so the copy fails when it is missing.
    if (!EntryExists(db)) FileCopyTo(GetPublicConfigPath(), GetPrivateConfigPath(user), kProfitLossDb, 0);
    // FileCopyTo reports nothing, so a second look at the disk tells whether the copy succeeded.
    return EntryExists(db) ? db : CString();
}
