#pragma once
// Packing a folder tree into a zip archive and unpacking an archive into a folder.
#include "cstring.h"
#include "w32types.h"
#include "zip/ZipArchive.h"

// Posted to the progress window of Zip_UnPackFiles after each item: wParam is the 0-based
// index of the item just written, lParam the number of items.
constexpr UINT WM_ZIP_UNPACK_PROGRESS = 0x601;

class CMyZip {
public:
    CMyZip() = default;
    // Copies share the archive handle of an operation under way (never two owners at rest:
    // every operation closes its handle before it returns).
    CMyZip(const CMyZip&) = default;
    CMyZip& operator=(const CMyZip&) = default;

    // Packs `sourceFolder` (with or without a trailing separator) into `archivePath`; every
    // stored name begins with the folder's own name ("logs/a.txt"). An item that cannot be
    // added does not stop the walk, but the result is then 0: 1 only when every item went in
    // and the archive was closed whole.
    int Zip_PackFiles(CString& sourceFolder, CString& archivePath);
    // Unpacks every item under `destinationFolder` (created when missing) and posts
    // WM_ZIP_UNPACK_PROGRESS to `progressWindow` when it is a live window. Stops at the first
    // item that fails (items written before it stay); 1 when all were extracted.
    int Zip_UnPackFiles(CString& archivePath, CString& destinationFolder, HWND progressWindow);
    static int FolderExist(CString& path);

    ZipResult LastResult() const { return m_lastResult; }

private:
    void BrowseFile(CString& folder);
    void GetRelativePath(CString& fullPath, CString& result);
    int CreatedMultipleDirectory(const wchar_t* path);
    void CloseArchive();
    void AddToArchive(const CString& storedName, const CString& fullPath, int kind);

    ZipArchiveHandle* m_handle = nullptr;
    ZipResult m_lastResult = ZR_OK;
    ZipItemInfo m_item;
    CString m_sourceRoot;
    CString m_rootName;
    CString m_archivePath;    // never packed into itself
    bool m_itemFailed = false;
};

// Unpacks an archive held in memory into the folder `path` (created when missing).
// 1 when every item was extracted; 0 for null data, a length below 1, an empty path, an
// unreadable archive or a failing item.
int UnZipStreamToFile(const CString& path, unsigned char* data, int length);
