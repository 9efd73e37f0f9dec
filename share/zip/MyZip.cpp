/*
 * Packs a folder tree into an archive and unpacks archives from a file or from memory. Packing
 * stores the source root, its name and the archive path in members before the recursive walk,
 * which depends on them. A failed item does not stop that walk but turns the final result into 0,
 * whereas extraction, shared by both ways of unpacking, stops at the first failure.
 */
#include "zip/MyZip.h"

#include <sys/stat.h>

#include "w32file.h"
#include "w32post.h"

namespace {

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// Gives -1 when there is no separator; adding 1 then makes the whole path the last name.
int LastSeparator(const CString& path)
{
    const int backslash = path.ReverseFind(L'\\');
    const int slash = path.ReverseFind(L'/');
    return backslash > slash ? backslash : slash;
}

CString WithSeparator(const CString& folder)
{
    if (folder.IsEmpty() || !IsSeparator(folder[folder.GetLength() - 1])) return folder + L"\\";
    return folder;
}

bool FileExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const CString& a, const CString& b)
{
    struct stat sa{}, sb{};
    // Comparing device and inode recognises one file under different spellings or links. If either
    // path cannot be read, the answer is false.
    return stat(w32::NativePath(a.str()).c_str(), &sa) == 0 && stat(w32::NativePath(b.str()).c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool IsSymbolicLink(const CString& path)
{
    struct stat st{};
    // lstat describes the link itself, where stat would describe its target.
    return lstat(w32::NativePath(path.str()).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Nulls the caller's handle, so closing twice does nothing.
void CloseByKind(ZipArchiveHandle*& handle)
{
    if (!handle) return;
    if (handle->kind == ZIP_KIND_READER) ZipCloseReader(handle);
    else ZipCloseWriter(handle);
    handle = nullptr;
}

// Extracts every item of an open reader under `destination`; the last result of the layer.
ZipResult ExtractAllItems(ZipArchiveHandle* handle, const CString& destination, HWND window, ZipItemInfo& item)
{
    ZipResult result = ZipSetBaseDirectory(handle, destination.str());
    if (result != ZR_OK) return result;
    // Index -1 asks about the archive as a whole and returns the item count in `index`. It is
    // copied because the loop reuses `item`.
    if ((result = ZipGetItemInfo(handle, -1, item)) != ZR_OK) return result;
    const int count = item.index;
    for (int i = 0; i < count; ++i) {
        if ((result = ZipGetItemInfo(handle, i, item)) != ZR_OK) return result;
        if ((result = ZipExtractItem(handle, i, item.name)) != ZR_OK) return result;
        // Posted after the item is written, with a zero-based index: three items send 0, 1 and 2,
        // each with count 3.
        if (::IsWindow(window))
            ::PostMessageW(window, WM_ZIP_UNPACK_PROGRESS, static_cast<WPARAM>(i), static_cast<LPARAM>(count));
    }
    return ZR_OK;
}

}  // namespace

int CMyZip::FolderExist(CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

int CMyZip::CreatedMultipleDirectory(const wchar_t* path)
{
    // The closing separator makes the loop reach the last folder too: a\b creates a, then a\b.
    const CString full = WithSeparator(CString(path));
    BOOL created = FALSE;
    for (int i = 0; i < full.GetLength(); ++i) {
        // Only the last call decides the result, so parents that already exist do no harm. A final
        // folder that exists gives 0, which is why callers test FolderExist first.
        if (IsSeparator(full[i]) && i > 0) created = CreateDirectoryW(full.Left(i), nullptr);
    }
    return created ? 1 : 0;
}

void CMyZip::CloseArchive() { CloseByKind(m_handle); }

void CMyZip::GetRelativePath(CString& fullPath, CString& result)
{
    // `fullPath` must begin with the root. With root /data/in (8) and name in (2), the first 6
    // characters go and /data/in\a.txt is stored as in\a.txt.
    result = fullPath.Mid(m_sourceRoot.GetLength() - m_rootName.GetLength());
}

void CMyZip::AddToArchive(const CString& storedName, const CString& fullPath, int kind)
{
    if (!m_handle) {
        m_lastResult = ZR_ARGS;
    } else if (m_handle->kind != ZIP_KIND_WRITER) {
        m_lastResult = ZR_WRONGKIND;
    } else {
        m_lastResult = ZipAddItem(m_handle, storedName.str(), fullPath, kind);
    }
    // The next item overwrites m_lastResult, so the failure is also remembered here.
    if (m_lastResult != ZR_OK) m_itemFailed = true;
}

void CMyZip::BrowseFile(CString& folder)
{
    const CString base = WithSeparator(folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(base + L"*.*", &found);
    if (search == INVALID_HANDLE_VALUE) {
        m_itemFailed = true;
        return;
    }
    do {
        const CString name = found.cFileName;
        // In a do-while, continue still evaluates the condition, so the search moves on.
        if (name == L"." || name == L"..") continue;
        CString full = base + name;
        CString stored;
        GetRelativePath(full, stored);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A linked folder may lead back into the tree; it is not followed.
            if (IsSymbolicLink(full)) continue;
            AddToArchive(stored, full, ZIP_FOLDER);
            BrowseFile(full);
        } else if (!SameFile(full, m_archivePath)) {
            AddToArchive(stored, full, ZIP_FILENAME);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

int CMyZip::Zip_PackFiles(CString& sourceFolder, CString& archivePath)
{
    if (sourceFolder.IsEmpty() || archivePath.IsEmpty() || !FolderExist(sourceFolder)) return 0;
    const int cut = LastSeparator(archivePath);
    if (cut >= 0) {
        // Keeping the separator turns /a.zip into the folder / and not an empty text.
        CString archiveFolder = archivePath.Left(cut + 1);
        if (!FolderExist(archiveFolder) && !CreatedMultipleDirectory(archiveFolder)) return 0;
    }
    m_sourceRoot = sourceFolder;
    // Trailing separators would leave the root name empty; a lone / is kept.
    while (m_sourceRoot.GetLength() > 1 && IsSeparator(m_sourceRoot[m_sourceRoot.GetLength() - 1]))
        m_sourceRoot = m_sourceRoot.Left(m_sourceRoot.GetLength() - 1);
    m_rootName = m_sourceRoot.Mid(LastSeparator(m_sourceRoot) + 1);
    // Lets the walk leave out the archive itself when it lies inside the source folder.
    m_archivePath = archivePath;
    m_itemFailed = false;

    m_handle = ZipCreateArchive(archivePath);
    if (!m_handle) {
        m_lastResult = ZipLastWriterResult();
        return 0;
    }
    BrowseFile(sourceFolder);
    // Closed directly, not through CloseArchive, because that drops the writer's result.
    const ZipResult closed = ZipCloseWriter(m_handle);
    m_handle = nullptr;
    // A successful close must not hide an earlier item's error.
    if (closed != ZR_OK) m_lastResult = closed;
    // An archive that misses items or was not closed whole is not reported as packed.
    return FileExists(archivePath) && closed == ZR_OK && !m_itemFailed ? 1 : 0;
}

int CMyZip::Zip_UnPackFiles(CString& archivePath, CString& destinationFolder, HWND progressWindow)
{
    if (destinationFolder.IsEmpty() || archivePath.IsEmpty() || !FileExists(archivePath)) return 0;
    if (!FolderExist(destinationFolder) && !CreatedMultipleDirectory(destinationFolder)) return 0;
    m_handle = ZipOpenArchive(archivePath.GetString(), 0, ZIP_FILENAME, nullptr);
    if (!m_handle) {
        m_lastResult = ZipLastReaderResult();
        return 0;
    }
    m_lastResult = ExtractAllItems(m_handle, destinationFolder, progressWindow, m_item);
    CloseArchive();
    return m_lastResult == ZR_OK ? 1 : 0;
}

int UnZipStreamToFile(const CString& path, unsigned char* data, int length)
{
    if (!data || length < 1 || path.IsEmpty()) return 0;
    CString folder = path;
    // Creates one level only, so the parent folder must exist, unlike in Zip_UnPackFiles.
    if (!CMyZip::FolderExist(folder) && !CreateDirectoryW(folder, nullptr)) return 0;
    ZipArchiveHandle* handle = ZipOpenArchive(data, static_cast<unsigned int>(length), ZIP_MEMORY, "");
    if (!handle) return 0;
    ZipItemInfo item;
    const ZipResult result = ExtractAllItems(handle, path, nullptr, item);
    CloseByKind(handle);
    return result == ZR_OK ? 1 : 0;
}
