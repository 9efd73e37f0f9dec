#pragma once
// share's zip archive layer (used by CMyZip): a reader that opens an archive from a file, an
// open stream or a memory block, reports its items and extracts them to files, and a writer
// that creates an archive file and adds files and folders to it. Deflate is zlib's; the
// container is read and written through minizip.
//
// Every function returns a ZipResult and also leaves it in the last-result word of its side
// (reader or writer), which ZipLastReaderResult / ZipLastWriterResult give back.
#include <cstdint>
#include <string>

#include "w32types.h"

using ZipResult = std::uint32_t;
constexpr ZipResult ZR_OK = 0x00000000;
constexpr ZipResult ZR_NOFILE = 0x00000200;     // could not open or create a file; archive unreadable
constexpr ZipResult ZR_WRITE = 0x00000400;      // writing failed
constexpr ZipResult ZR_CORRUPT = 0x00000700;    // an entry's local header is inconsistent
constexpr ZipResult ZR_READ = 0x00000800;       // short read, or a source that cannot seek
constexpr ZipResult ZR_PASSWORD = 0x00001000;   // a password is needed, or it is wrong
constexpr ZipResult ZR_ARGS = 0x00010000;       // null handle, index out of range, unknown kind, unsafe name
constexpr ZipResult ZR_FAILED = 0x00040000;     // the writer had already failed
constexpr ZipResult ZR_ENDED = 0x00050000;      // the writer is already closed
constexpr ZipResult ZR_WRONGKIND = 0x00080000;  // the handle is of the other kind
constexpr ZipResult ZR_NOTINITED = 0x01000000;  // in use, or no output
constexpr ZipResult ZR_SEEK = 0x02000000;       // seeking failed
constexpr ZipResult ZR_FLATE = 0x05000000;      // inflating or deflating failed (a damaged entry too)

// Source kinds of ZipOpenArchive and ZipAddItem.
enum ZipSourceKind {
    ZIP_HANDLE = 1,  // an open FILE* positioned anywhere; it must allow seeking; not closed
    ZIP_FILENAME = 2,  // a wide path (const wchar_t*)
    ZIP_MEMORY = 3,    // a memory block with its length, read in place
    ZIP_FOLDER = 4,    // a folder entry (writer only); the source is ignored
};

struct ZipArchiveReader;
struct ZipArchiveWriter;

// Kind 1 owns a reader, kind 2 a writer.
struct ZipArchiveHandle {
    int kind = 0;
    ZipArchiveReader* reader = nullptr;
    ZipArchiveWriter* writer = nullptr;
};
constexpr int ZIP_KIND_READER = 1;
constexpr int ZIP_KIND_WRITER = 2;

struct ZipItemInfo {
    int index = -1;      // for the query of index -1: the number of entries
    std::wstring name;   // cleaned of drive letters, leading separators and ".." parts
    DWORD attributes = 0;  // Windows attribute bits (read-only, hidden, system, directory, archive)
    FILETIME accessTime;
    FILETIME creationTime;
    FILETIME modificationTime;
    std::int32_t compressedSize = 0;
    std::int32_t uncompressedSize = 0;
};

// ---- reader -------------------------------------------------------------------------------
// `source` is a FILE* (kind 1), a wide path (kind 2) or a memory block of `length` bytes
// (kind 3). The base directory for extraction starts as the current directory.
ZipArchiveHandle* ZipOpenArchive(const void* source, unsigned int length, int kind, const char* password);
ZipResult ZipGetItemInfo(ZipArchiveHandle* handle, int index, ZipItemInfo& info);
// Sets where relative targets are extracted to; a separator is appended when missing.
ZipResult ZipSetBaseDirectory(ZipArchiveHandle* handle, const std::wstring& folder);
// Extracts entry `index` to `target` (relative to the base directory unless absolute).
// A relative target that climbs out with ".." is refused with ZR_ARGS.
ZipResult ZipExtractItem(ZipArchiveHandle* handle, int index, const std::wstring& target);
ZipResult ZipCloseReader(ZipArchiveHandle* handle);

// ---- writer -------------------------------------------------------------------------------
ZipArchiveHandle* ZipCreateArchive(const wchar_t* fileName);
// Adds a file (kind 2, `source` is its wide path) or a folder entry (kind 4).
ZipResult ZipAddItem(ZipArchiveHandle* handle, const std::wstring& storedName, const wchar_t* source, int kind);
ZipResult ZipCloseWriter(ZipArchiveHandle* handle);

ZipResult ZipLastReaderResult();
ZipResult ZipLastWriterResult();

// ---- rules shared with tests ----------------------------------------------------------------
// The stored name as extraction sees it: drive prefixes, leading separators and everything up
// to a "..\\"-style climb removed, repeatedly.
std::wstring ZipCleanItemName(const std::wstring& name);
// Whether a file of this stored name is stored rather than deflated (already compressed).
bool ZipIsStoredExtension(const std::wstring& storedName);
