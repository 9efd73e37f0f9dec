/*
 * Reads zip archives from a path, an open stream or a memory block, and writes new ones, using
 * minizip for the format itself. On the reading side, ZipOpenArchive puts the source behind
 * minizip's file callbacks, ZipGetItemInfo and ZipExtractItem move minizip's one cursor to an item
 * by index, and ZipCloseReader frees everything. On the writing side, ZipCreateArchive is followed
 * by one ZipAddItem per item and then ZipCloseWriter, which completes the archive. A handle is
 * either a reader or a writer, and its kind is checked before its state is touched. The outcome is
 * also kept in two process-wide values, one for reading and one for writing, shared by all
 * handles.
 */
#include "zip/ZipArchive.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

#include "codepage.h"
#include "cstring.h"
#include "w32file.h"
#include "w32time.h"

namespace {

constexpr unsigned kChunkSize = 16384;
constexpr int kDeflateLevel = 8;
// The high byte, 0x0B, is the host system and the low byte, 0x17 = 23, means version 2.3.
// ReadItemInfo passes header.version >> 8 = 11 to AttributesFromExternal, which then takes the low
// attribute bits directly.
constexpr unsigned long kVersionMadeBy = 0x0B17;
// Bit 11 of an entry's general-purpose flags: the stored name is UTF-8. StoredNameBytes sets it
// and ReadItemInfo picks the code page by it, so both sides must agree.
constexpr unsigned long kUtf8NameFlag = 0x800;
// 1970-01-01 counted in FILETIME ticks of 100 ns since 1601-01-01: 11644473600 seconds times
// 10000000.
constexpr long long kUnixEpochInFileTime = 116444736000000000LL;

// Atomic, so concurrent calls on different handles do not race on the value, but the last call on
// any thread wins. The returned result is the one to rely on.
std::atomic<ZipResult> g_lastReaderResult{ZR_OK};
std::atomic<ZipResult> g_lastWriterResult{ZR_OK};

// Records a result and hands it back, so an exit can be written as a single return. An exit that
// skips this leaves the previous result in place.
ZipResult ReaderResult(ZipResult result)
{
    g_lastReaderResult.store(result);
    return result;
}

ZipResult WriterResult(ZipResult result)
{
    g_lastWriterResult.store(result);
    return result;
}

bool IsSeparator(wchar_t ch) { return ch == L'\\' || ch == L'/'; }

// ---- reader source: a stream or a memory block behind minizip's file functions -------------

struct ZipSource {
    // A non-null file selects stream mode in each callback; otherwise data, size and position
    // describe a memory block.
    FILE* file = nullptr;
    bool ownsFile = false;
    // The block is borrowed, not copied, so the caller has to keep it alive until the reader is
    // closed.
    const unsigned char* data = nullptr;
    ZPOS64_T size = 0;
    ZPOS64_T position = 0;
};

// What minizip calls the file name is the ZipSource pointer given to unzOpen2_64. Returning it
// unchanged makes it the stream argument of the other callbacks.
voidpf ZCALLBACK SourceOpen(voidpf, const void* filename, int) { return const_cast<void*>(filename); }

uLong ZCALLBACK SourceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* source = static_cast<ZipSource*>(stream);
    if (source->file) return static_cast<uLong>(std::fread(buffer, 1, size, source->file));
    // Near the end of the block the read comes up short, as fread does: with size 10, position 8
    // and a request for 4, left is 2 and 2 bytes are copied.
    const ZPOS64_T left = source->position < source->size ? source->size - source->position : 0;
    const uLong count = static_cast<uLong>(size < left ? size : left);
    if (count) std::memcpy(buffer, source->data + source->position, count);
    source->position += count;
    return count;
}

// These functions serve the reader alone; reporting 0 bytes written makes any write attempt count
// as failed.
uLong ZCALLBACK SourceWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK SourceTell(voidpf, voidpf stream)
{
    auto* source = static_cast<ZipSource*>(stream);
    if (source->file) return static_cast<ZPOS64_T>(ftello(source->file));
    return source->position;
}

long ZCALLBACK SourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* source = static_cast<ZipSource*>(stream);
    if (source->file) {
        int whence = SEEK_SET;
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
        else if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
        else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
        return fseeko(source->file, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
    }
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = source->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END) base = source->size;
    else if (origin != ZLIB_FILEFUNC_SEEK_SET) return -1;
    // Landing exactly on size is allowed, since IsEmptyArchive and a seek to the end need it.
    // Anything further is refused and the old position kept, so position never exceeds size.
    if (base + offset > source->size) return -1;
    source->position = base + offset;
    return 0;
}

int ZCALLBACK SourceClose(voidpf, voidpf) { return 0; }  // the reader closes what it opened
int ZCALLBACK SourceError(voidpf, voidpf stream)
{
    auto* source = static_cast<ZipSource*>(stream);
    return source->file ? std::ferror(source->file) : 0;
}

// An archive of no entries is only its end record; minizip refuses to open one, so it is
// recognised here: the last 22 bytes are an end record that counts no entries.
bool IsEmptyArchive(ZipSource& source)
{
    unsigned char record[22];
    if (SourceSeek(nullptr, &source, 0, ZLIB_FILEFUNC_SEEK_END) != 0) return false;
    const ZPOS64_T size = SourceTell(nullptr, &source);
    // The length test comes first because the subtraction is unsigned: a 10-byte source would
    // otherwise wrap to a huge offset.
    if (size < sizeof record || SourceSeek(nullptr, &source, size - sizeof record, ZLIB_FILEFUNC_SEEK_SET) != 0 ||
        SourceRead(nullptr, &source, record, sizeof record) != sizeof record)
        return false;
    // The initialiser zero-fills the rest, so the whole record after the signature, counts, sizes,
    // offset and comment length, must be zero for a match.
    static const unsigned char kEmptyEnd[22] = {'P', 'K', 5, 6};
    return std::memcmp(record, kEmptyEnd, sizeof record) == 0;
}

zlib_filefunc64_def SourceFunctions()
{
    // Zero-initialising leaves the opaque pointer null; the callbacks ignore it and work from the
    // stream argument instead.
    zlib_filefunc64_def functions{};
    functions.zopen64_file = SourceOpen;
    functions.zread_file = SourceRead;
    functions.zwrite_file = SourceWrite;
    functions.ztell64_file = SourceTell;
    functions.zseek64_file = SourceSeek;
    functions.zclose_file = SourceClose;
    functions.zerror_file = SourceError;
    return functions;
}

// ---- times ---------------------------------------------------------------------------------

FILETIME FileTimeFromQuad(long long ticks)
{
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return t;
}

long long QuadFromFileTime(const FILETIME& t)
{
    // The high half is widened before the shift; shifting the 32-bit DWORD itself by 32 would be
    // undefined.
    return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FILETIME FileTimeFromUnix(std::uint32_t seconds)
{
    // Seconds are unsigned, so the range runs from 1970 into 2106. An input of 1 gives
    // 116444736010000000.
    return FileTimeFromQuad(static_cast<long long>(seconds) * 10000000LL + kUnixEpochInFileTime);
}

// A DOS date and time, read as local time, as a UTC FILETIME.
FILETIME FileTimeFromDos(unsigned dosDate, unsigned dosTime)
{
    SYSTEMTIME local;
    // The date packs the year since 1980 above bit 9, the month in bits 5 to 8 and the day in bits
    // 0 to 4. For 23073: 23073 / 512 = 45 gives 2025, and the remaining 33 gives month 1, day 1.
    local.wYear = static_cast<WORD>(1980 + dosDate / 512);
    local.wMonth = static_cast<WORD>((dosDate >> 5) & 0xF);
    local.wDay = static_cast<WORD>(dosDate & 0x1F);
    local.wHour = static_cast<WORD>(dosTime / 2048);
    local.wMinute = static_cast<WORD>((dosTime >> 5) & 0x3F);
    // DOS time counts seconds in steps of two, so 5 stands for 10 seconds and odd seconds cannot
    // be represented.
    local.wSecond = static_cast<WORD>(2 * (dosTime & 0x1F));
    FILETIME localTime, utc;
    // If either conversion refuses the fields, the result is a zero FILETIME and the item is still
    // usable.
    if (!SystemTimeToFileTime(&local, &localTime) || !LocalFileTimeToFileTime(&localTime, &utc)) return FILETIME();
    return utc;
}

std::uint32_t DosStamp(const std::tm& calendar)
{
    if (calendar.tm_year + 1900 < 1980) return (1u << 5 | 1u) << 16;  // DOS dates begin 1980-01-01
    // The reverse of FileTimeFromDos: 2025-01-01 becomes 45 * 512 + 1 * 32 + 1 = 23073. The date
    // goes in the upper 16 bits of the stamp and the time in the lower, where ReadItemInfo splits
    // them again.
    const unsigned date = (calendar.tm_year + 1900 - 1980) * 512 + (calendar.tm_mon + 1) * 32 + calendar.tm_mday;
    const unsigned time = calendar.tm_hour * 2048 + calendar.tm_min * 32 + calendar.tm_sec / 2;
    return (date << 16) | time;
}

void PutLittleEndian32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

std::uint32_t GetLittleEndian32(const unsigned char* p)
{
    // The top byte is cast before its shift because p[3] << 24 in plain int would overflow for
    // values of 128 and up. The caller must have checked that 4 bytes are there.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Applies the times of the first "UT" block of an extra field (modification, access,
// creation, as its flags say) to the item.
void ApplyUnixTimes(const std::vector<unsigned char>& extra, ZipItemInfo& info)
{
    size_t offset = 0;
    // Five bytes are the 4-byte block header plus the flags byte read below. The subtraction
    // cannot wrap, because offset is checked against the size each time it advances.
    while (extra.size() - offset >= 5) {
        const unsigned char* block = extra.data() + offset;
        const size_t length = block[2] | (block[3] << 8);
        if (block[0] != 'U' || block[1] != 'T') {
            // Steps over a block of another type: its 4 header bytes plus its stated length, so a
            // length of 4 moves on by 8. A length running past the field ends the search.
            offset += 4 + length;
            if (offset > extra.size()) return;
            continue;
        }
        // The stated length is capped at the bytes really present, so the time reads below stay
        // inside the field.
        const size_t end = std::min(extra.size(), offset + 4 + length);
        const unsigned flags = block[4];
        size_t at = offset + 5;
        // The order matches flag bits 0, 1 and 2. The times are packed without gaps, so a clear
        // bit consumes no bytes and that target keeps the DOS time set earlier by ReadItemInfo.
        FILETIME* targets[] = {&info.modificationTime, &info.accessTime, &info.creationTime};
        for (int bit = 0; bit < 3; ++bit) {
            if (!(flags & (1u << bit))) continue;
            if (at + 4 > end) return;  // a damaged block: keep what was read
            *targets[bit] = FileTimeFromUnix(GetLittleEndian32(extra.data() + at));
            at += 4;
        }
        return;
    }
}

// Windows attribute bits from an entry's external attributes and its host system.
DWORD AttributesFromExternal(std::uint32_t external, unsigned host)
{
    // For these hosts the low bits are taken as Windows attributes; the mask drops everything
    // else, including any Unix mode in the upper half.
    if (host == 0 || host == 7 || host == 11 || host == 14) {
        return external & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    }
    // Other hosts are read as a Unix mode in the upper 16 bits: 0x40000000 is the directory bit
    // and 0x00800000 the owner's write permission. Mode 0644 on a regular file is 0x81A40000,
    // which has the write bit and no directory bit, so only the archive attribute results.
    DWORD attributes = FILE_ATTRIBUTE_ARCHIVE;
    if (external & 0x40000000u) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(external & 0x00800000u)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}

// ---- paths ---------------------------------------------------------------------------------

bool IsAbsoluteTarget(const std::wstring& path)
{
    // Both a leading separator and a colon in second place count, so "C:name" is treated as
    // absolute too.
    return (!path.empty() && IsSeparator(path[0])) || (path.size() > 1 && path[1] == L':');
}

// True when a path climbs out of where it starts: a ".." component anywhere.
bool ClimbsOut(const std::wstring& path)
{
    size_t start = 0;
    // The bound includes size() so that the empty component after a trailing separator is looked
    // at as well; compare accepts a start equal to the length.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        // Only a whole component matches: "a\..\b" climbs, while "a..b" and "..." do not.
        if (path.compare(start, end - start, L"..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates `root` and then `root` + `folder` level by level; existing folders are fine.
void EnsureDirectory(const std::wstring& root, const std::wstring& folder)
{
    // Only the last level of root can be created here, as CreateDirectoryW makes one folder at a
    // time. Creation results are not checked; for a file item, a missing folder shows up when
    // ExtractFile cannot open its output.
    if (!root.empty() && !FolderExists(root)) CreateDirectoryW(root.c_str(), nullptr);
    if (folder.empty()) return;
    size_t cut = folder.find_last_of(L"\\/");
    // Parents come first: for "a\b\c" the recursion creates a, then a\b, then a\b\c, each below
    // root.
    if (cut != std::wstring::npos) EnsureDirectory(root, folder.substr(0, cut));
    // Plain concatenation, so a non-empty root must already end in a separator. The base directory
    // gets one from WithTrailingSeparator.
    const std::wstring full = root + folder;
    if (!FolderExists(full)) CreateDirectoryW(full.c_str(), nullptr);
}

std::wstring WithTrailingSeparator(std::wstring folder)
{
    if (folder.empty() || !IsSeparator(folder.back())) folder += L'\\';
    return folder;
}

std::wstring CurrentDirectory()
{
    std::wstring folder(4096, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), &folder[0]);
    // When the buffer is too small the call returns the needed length, not the written one, so a
    // length that does not fit is handled like a failure and leaves the text empty.
    folder.resize(length < folder.size() ? length : 0);
    return WithTrailingSeparator(folder);
}

timespec TimespecFromFileTime(const FILETIME& t)
{
    const long long sinceEpoch = QuadFromFileTime(t) - kUnixEpochInFileTime;
    timespec ts;
    ts.tv_sec = static_cast<time_t>(sinceEpoch / 10000000LL);
    ts.tv_nsec = static_cast<long>((sinceEpoch % 10000000LL) * 100);
    // Division truncates toward zero, so a time before 1970 can give a negative remainder, which
    // timespec does not allow. At -5 ticks, 0 s and -500 ns become -1 s and 999999500 ns.
    if (ts.tv_nsec < 0) {
        ts.tv_nsec += 1000000000L;
        ts.tv_sec -= 1;
    }
    return ts;
}

void SetFileTimes(const std::wstring& path, const ZipItemInfo& info)
{
    // utimensat takes the access time first and the modification time second. It has no slot for a
    // creation time, so that one is not applied.
    const timespec times[2] = {TimespecFromFileTime(info.accessTime), TimespecFromFileTime(info.modificationTime)};
    utimensat(AT_FDCWD, w32::NativePath(path).c_str(), times, 0);
}

}  // namespace

// ---- reader ----------------------------------------------------------------------------------

struct ZipArchiveReader {
    // Stays null for an archive without entries. entryCount is then 0, so the index checks turn
    // calls away before they reach minizip.
    unzFile archive = nullptr;
    // minizip holds this member's address while the archive is open, so the reader must not be
    // moved or copied after opening.
    ZipSource source;
    int entryCount = 0;
    int current = 0;        // the entry minizip stands on
    int openEntry = -1;     // the entry open for reading, -1 when none
    ZipItemInfo cached;     // the last item asked for, index -1 when none
    // Root for relative targets; kept with a trailing separator because paths are appended to it
    // directly.
    std::wstring baseDirectory;
    std::string password;
    // Kept apart from the text so that an empty password differs from no password.
    bool hasPassword = false;

    // Can be called at any time; it does nothing when no entry is open.
    void CloseEntry()
    {
        if (openEntry >= 0) unzCloseCurrentFile(archive);
        openEntry = -1;
    }

    // The order matters: the entry before its archive, and the stream last, because minizip works
    // through it until unzClose. A stream supplied by the caller is left open.
    ~ZipArchiveReader()
    {
        CloseEntry();
        if (archive) unzClose(archive);
        if (source.ownsFile && source.file) std::fclose(source.file);
    }
};

namespace {

ZipResult CheckHandle(const ZipArchiveHandle* handle, int kind)
{
    if (!handle) return ZR_ARGS;
    if (handle->kind != kind) return ZR_WRONGKIND;
    return ZR_OK;
}

// minizip can only rewind or step forward, so going from entry 5 to 3 restarts at 0 and takes
// three steps, while ascending indexes cost one step each. The index must already be
// range-checked.
ZipResult MoveToEntry(ZipArchiveReader& reader, int index)
{
    if (index < reader.current) {
        if (unzGoToFirstFile(reader.archive) != UNZ_OK) return ZR_CORRUPT;
        reader.current = 0;
    }
    while (reader.current < index) {
        if (unzGoToNextFile(reader.archive) != UNZ_OK) return ZR_CORRUPT;
        ++reader.current;
    }
    return ZR_OK;
}

ZipResult ReadLocalExtraField(ZipArchiveReader& reader, std::vector<unsigned char>& extra)
{
    int method = 0, level = 0;
    // The final 1 opens the entry raw, so its local header can be read without inflating it or
    // knowing its password. The local field is used because it can hold all three times, where
    // CentralExtraField writes just one.
    if (unzOpenCurrentFile2(reader.archive, &method, &level, 1) != UNZ_OK) return ZR_CORRUPT;
    ZipResult result = ZR_OK;
    // A null buffer asks for the size alone; the second call must then deliver exactly that many
    // bytes.
    const int size = unzGetLocalExtrafield(reader.archive, nullptr, 0);
    if (size < 0) {
        result = ZR_SEEK;
    } else if (size > 0) {
        extra.resize(size);
        if (unzGetLocalExtrafield(reader.archive, extra.data(), static_cast<unsigned>(size)) != size) result = ZR_READ;
    }
    unzCloseCurrentFile(reader.archive);
    return result;
}

ZipResult ReadItemInfo(ZipArchiveReader& reader, int index, ZipItemInfo& info)
{
    ZipResult result = MoveToEntry(reader, index);
    if (result != ZR_OK) return result;
    unz_file_info64 header{};
    // The first query yields the name's length, the second fills the name. The extra 1 in the
    // second buffer size is the string's own terminator.
    if (unzGetCurrentFileInfo64(reader.archive, &header, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    std::string rawName(header.size_filename, '\0');
    if (unzGetCurrentFileInfo64(reader.archive, &header, &rawName[0], static_cast<uLong>(rawName.size() + 1),
                                nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    std::vector<unsigned char> extra;
    result = ReadLocalExtraField(reader, extra);
    if (result != ZR_OK) return result;

    // Filled separately and copied out at the end, so a failure leaves both the caller's info and
    // the cache as they were.
    ZipItemInfo item;
    item.index = index;
    std::wstring name;
    // Without the UTF-8 flag the name is read as code page 936 (GBK), the encoding StoredNameBytes
    // prefers when writing.
    codepage::ToWide((header.flag & kUtf8NameFlag) ? CP_UTF8 : 936, rawName.data(), rawName.size(), name);
    item.name = ZipCleanItemName(name);
    item.attributes = AttributesFromExternal(static_cast<std::uint32_t>(header.external_fa), header.version >> 8);
    const unsigned dosDate = static_cast<unsigned>(header.dosDate >> 16);
    const unsigned dosTime = static_cast<unsigned>(header.dosDate & 0xFFFF);
    // All three times start from the DOS stamp, and the more exact times of a UT block then
    // replace those it holds. The order of these two lines must stay.
    item.accessTime = item.creationTime = item.modificationTime = FileTimeFromDos(dosDate, dosTime);
    ApplyUnixTimes(extra, item);
    item.compressedSize = static_cast<std::int32_t>(header.compressed_size);
    item.uncompressedSize = static_cast<std::int32_t>(header.uncompressed_size);
    info = item;
    reader.cached = item;
    return ZR_OK;
}

// Copies the open entry into `file`; the result names the first failure.
// Inflating multiplies an entry up to about a thousandfold. Past its first MiB an entry may
// declare at most a hundred times its compressed size, so a small archive cannot fill the disk.
constexpr ZPOS64_T kUnlimitedSize = ZPOS64_T(1) << 20;
constexpr ZPOS64_T kMaxInflateRatio = 100;

bool PlausibleSize(const unz_file_info64& header)
{
    // Dividing the declared size avoids the overflow that multiplying the compressed size could
    // cause. An entry declaring 200 MiB (209715200 bytes) needs at least 2097152 compressed bytes.
    // CopyEntry then holds the real data to the declared size.
    return header.uncompressed_size <= kUnlimitedSize ||
           header.uncompressed_size / kMaxInflateRatio <= header.compressed_size;
}

// Keeps total at or below expectedSize, so the unsigned subtraction in the loop cannot wrap. The
// checksum is not judged here but by ExtractFile when it closes the entry.
ZipResult CopyEntry(ZipArchiveReader& reader, FILE* file, bool encrypted, ZPOS64_T expectedSize)
{
    std::vector<unsigned char> buffer(kChunkSize);
    ZPOS64_T total = 0;
    for (;;) {
        const int count = unzReadCurrentFile(reader.archive, buffer.data(), kChunkSize);
        // Garbage from a wrong password usually fails to inflate, so on an encrypted entry a read
        // error is reported as a password problem.
        if (count < 0) return encrypted ? ZR_PASSWORD : ZR_FLATE;
        if (count == 0) break;
        // Data beyond the declared size is never written: the entry is damaged or hostile.
        if (static_cast<ZPOS64_T>(count) > expectedSize - total) return ZR_FLATE;
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(count), file) != static_cast<size_t>(count))
            return ZR_WRITE;
        total += static_cast<ZPOS64_T>(count);
    }
    // A damaged entry can end early without an inflate error; its size and CRC tell.
    if (total != expectedSize) return ZR_FLATE;
    return ZR_OK;
}

// Expects minizip's cursor on the entry already; index is used only to mark it as open.
ZipResult ExtractFile(ZipArchiveReader& reader, int index, const std::wstring& path, const ZipItemInfo& info)
{
    unz_file_info64 header{};
    if (unzGetCurrentFileInfo64(reader.archive, &header, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return ZR_CORRUPT;
    const bool encrypted = (header.flag & 1) != 0;
    // This check and the size check come before the output is opened, since "wb" empties an
    // existing file: a refused entry leaves that file untouched.
    if (encrypted && !reader.hasPassword) return ZR_PASSWORD;
    if (!PlausibleSize(header)) return ZR_FLATE;
    FILE* file = w32_fopen(path.c_str(), "wb");
    if (!file) return ZR_NOFILE;
    // minizip decrypts whenever it is given a password, so only an encrypted entry gets one.
    const char* password = encrypted ? reader.password.c_str() : nullptr;
    if (unzOpenCurrentFilePassword(reader.archive, password) != UNZ_OK) {
        std::fclose(file);
        DeleteFileW(path.c_str());
        return ZR_CORRUPT;
    }
    reader.openEntry = index;
    ZipResult result = CopyEntry(reader, file, encrypted, header.uncompressed_size);
    // Closing is where minizip compares the checksum of the data read, so this result is part of
    // the verdict on the contents.
    const int closed = unzCloseCurrentFile(reader.archive);
    reader.openEntry = -1;
    if (result == ZR_OK && closed == UNZ_CRCERROR) result = encrypted ? ZR_PASSWORD : ZR_FLATE;
    // fclose flushes the last buffered bytes, so a full disk may only show here. An earlier
    // failure takes precedence.
    if (std::fclose(file) != 0 && result == ZR_OK) result = ZR_WRITE;
    if (result != ZR_OK) {
        // Never leave a file that looks whole but holds damaged or partial data.
        DeleteFileW(path.c_str());
        return result;
    }
    // Times are set after the file is closed, as a late flush would change the modification time
    // again. Of the attributes only read-only is carried over, as the last step.
    SetFileTimes(path, info);
    if (info.attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    return ZR_OK;
}

}  // namespace

std::wstring ZipCleanItemName(const std::wstring& name)
{
    static const wchar_t* const kClimbs[] = {L"\\..\\", L"\\../", L"/../", L"/..\\"};
    std::wstring cleaned = name;
    // Repeats until a pass changes nothing, because one removal can expose another prefix. Each
    // change shortens the name, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        if (cleaned.size() > 1 && cleaned[1] == L':') {
            cleaned.erase(0, 2);
            changed = true;
        }
        if (!cleaned.empty() && IsSeparator(cleaned[0])) {
            cleaned.erase(0, 1);
            changed = true;
        }
        for (const wchar_t* climb : kClimbs) {
            const size_t at = cleaned.find(climb);
            if (at != std::wstring::npos) {
                // Drops everything up to and including the climb, so "C:\a\..\..\b.txt" becomes
                // "a\..\..\b.txt", then "..\b.txt", and the leading-climb step below leaves
                // "b.txt".
                cleaned.erase(0, at + 4);
                changed = true;
                break;
            }
        }
        // A leading "../" has no separator in front of it; it climbs out all the same.
        if (cleaned.size() > 2 && cleaned[0] == L'.' && cleaned[1] == L'.' && IsSeparator(cleaned[2])) {
            cleaned.erase(0, 3);
            changed = true;
        }
    }
    return cleaned;
}

// The meaning of source depends on kind: a FILE*, a wide path or a memory block, with length used
// only for the block. Every early return frees what was built so far through the unique_ptr.
ZipArchiveHandle* ZipOpenArchive(const void* source, unsigned int length, int kind, const char* password)
{
    auto reader = std::make_unique<ZipArchiveReader>();
    if (password) {
        reader->password = password;
        reader->hasPassword = true;
    }
    reader->baseDirectory = CurrentDirectory();
    switch (kind) {
    case ZIP_HANDLE: {
        FILE* file = static_cast<FILE*>(const_cast<void*>(source));
        // ftello fails on a stream that cannot seek, such as a pipe; minizip needs to seek to the
        // directory at the end of an archive.
        if (!file || ftello(file) < 0) {
            ReaderResult(ZR_SEEK);
            return nullptr;
        }
        reader->source.file = file;
        break;
    }
    case ZIP_FILENAME: {
        FILE* file = source ? w32_fopen(static_cast<const wchar_t*>(source), "rb") : nullptr;
        if (!file) {
            ReaderResult(ZR_NOFILE);
            return nullptr;
        }
        reader->source.file = file;
        reader->source.ownsFile = true;
        break;
    }
    case ZIP_MEMORY:
        if (!source) {
            ReaderResult(ZR_ARGS);
            return nullptr;
        }
        reader->source.data = static_cast<const unsigned char*>(source);
        reader->source.size = length;
        break;
    default:
        ReaderResult(ZR_ARGS);
        return nullptr;
    }
    zlib_filefunc64_def functions = SourceFunctions();
    reader->archive = unzOpen2_64(&reader->source, &functions);
    unz_global_info64 global{};
    // Items are addressed by int, so an archive with more entries than an int can count is
    // refused.
    if (reader->archive && unzGetGlobalInfo64(reader->archive, &global) == UNZ_OK && global.number_entry <= 0x7FFFFFFF) {
        reader->entryCount = static_cast<int>(global.number_entry);
    } else if (reader->archive || !IsEmptyArchive(reader->source)) {
        ReaderResult(ZR_NOFILE);
        return nullptr;
    }
    // The handle is allocated before the reader is released, so a failed allocation still frees
    // the reader. From then on ZipCloseReader owns the clean-up.
    auto* handle = new ZipArchiveHandle;
    handle->kind = ZIP_KIND_READER;
    handle->reader = reader.release();
    ReaderResult(ZR_OK);
    return handle;
}

ZipResult ZipGetItemInfo(ZipArchiveHandle* handle, int index, ZipItemInfo& info)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_READER);
    if (check != ZR_OK) return ReaderResult(check);
    ZipArchiveReader& reader = *handle->reader;
    // Index -1 is valid and asks for the number of items, returned in info.index; real items run
    // from 0 to entryCount - 1.
    if (index < -1 || index >= reader.entryCount) return ReaderResult(ZR_ARGS);
    reader.CloseEntry();
    if (index == -1) {
        info = ZipItemInfo();
        info.index = reader.entryCount;
        return ReaderResult(ZR_OK);
    }
    // Saves moving the cursor and rereading headers when the same item is asked for again, as
    // ZipExtractItem does after a caller's own query.
    if (reader.cached.index == index) {
        info = reader.cached;
        return ReaderResult(ZR_OK);
    }
    return ReaderResult(ReadItemInfo(reader, index, info));
}

ZipResult ZipSetBaseDirectory(ZipArchiveHandle* handle, const std::wstring& folder)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_READER);
    if (check != ZR_OK) return ReaderResult(check);
    handle->reader->baseDirectory = WithTrailingSeparator(folder);
    return ReaderResult(ZR_OK);
}

ZipResult ZipExtractItem(ZipArchiveHandle* handle, int index, const std::wstring& target)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_READER);
    if (check != ZR_OK) return ReaderResult(check);
    ZipArchiveReader& reader = *handle->reader;
    reader.CloseEntry();
    if (index < 0 || index >= reader.entryCount) return ReaderResult(ZR_ARGS);
    ZipItemInfo info;
    ZipResult result = ZipGetItemInfo(handle, index, info);
    // Returned as it is because ZipGetItemInfo has already recorded it.
    if (result != ZR_OK) return result;
    const bool absolute = IsAbsoluteTarget(target);
    // A relative target is joined to the base directory and must not contain a ".." component; an
    // absolute one is used as given, with an empty root.
    if (!absolute && ClimbsOut(target)) return ReaderResult(ZR_ARGS);
    const std::wstring root = absolute ? std::wstring() : reader.baseDirectory;
    const bool endsInSeparator = !target.empty() && IsSeparator(target.back());
    // A target ending in a separator asks for a folder whatever the item is. The separator is
    // removed for EnsureDirectory, which splits at the last one.
    if ((info.attributes & FILE_ATTRIBUTE_DIRECTORY) || endsInSeparator) {
        EnsureDirectory(root, endsInSeparator ? target.substr(0, target.size() - 1) : target);
        return ReaderResult(ZR_OK);
    }
    const size_t cut = target.find_last_of(L"\\/");
    const std::wstring folder = cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
    const std::wstring name = cut == std::wstring::npos ? target : target.substr(cut + 1);
    // Targets ending in a separator were handled above, so this catches an empty target for a file
    // item.
    if (name.empty()) return ReaderResult(ZR_ARGS);
    EnsureDirectory(root, folder.empty() ? folder : folder.substr(0, folder.size() - 1));
    // Needed even after ZipGetItemInfo: an answer from its cache does not move the cursor, and
    // ExtractFile reads whichever entry minizip stands on.
    if ((result = MoveToEntry(reader, index)) != ZR_OK) return ReaderResult(result);
    return ReaderResult(ExtractFile(reader, index, root + folder + name, info));
}

// On success the handle is gone and must not be used again. A null handle or a writer's is refused
// without freeing anything.
ZipResult ZipCloseReader(ZipArchiveHandle* handle)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_READER);
    if (check != ZR_OK) return ReaderResult(check);
    delete handle->reader;
    delete handle;
    return ReaderResult(ZR_OK);
}

// ---- writer ----------------------------------------------------------------------------------

struct ZipArchiveWriter {
    zipFile archive = nullptr;
    ZipResult error = ZR_OK;  // the first output failure; later adds are refused
    bool closed = false;
};

namespace {

// The header fields of one entry as the writer stores them.
struct EntryStamp {
    // Holds a Unix mode in the upper 16 bits and Windows attributes in the low ones, so readers of
    // either kind find theirs.
    std::uint32_t external = 0;
    std::uint32_t dosStamp = 0;
    std::uint32_t modification = 0;
    std::uint32_t access = 0;
    std::uint32_t creation = 0;
};

// Keeps the low 32 bits, the width of a time in a UT block.
std::uint32_t UnixSeconds(time_t t) { return static_cast<std::uint32_t>(t); }

bool StampFromFile(const wchar_t* path, EntryStamp& stamp)
{
    // Only a regular file has content to copy; a pipe or device could block the walk forever.
    struct stat st{};
    if (!path || stat(w32::NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const DWORD attributes = GetFileAttributesW(path);
    stamp.external = attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    stamp.external |= 0x81000000u;  // a regular file (folders are added as folder entries)
    // Adds the owner's write permission, so a writable file with the archive attribute ends up as
    // 0x81800020.
    if (!(attributes & FILE_ATTRIBUTE_READONLY)) stamp.external |= 0x00800000u;
    stamp.modification = UnixSeconds(st.st_mtim.tv_sec);
    stamp.access = UnixSeconds(st.st_atim.tv_sec);
    stamp.creation = UnixSeconds(st.st_ctim.tv_sec);
    std::tm calendar{};
    const time_t modified = st.st_mtim.tv_sec;
    gmtime_r(&modified, &calendar);  // the last-write time as it is, in UTC
    stamp.dosStamp = DosStamp(calendar);
    return true;
}

// A folder is stamped with the time of packing, not with times read from the disk.
EntryStamp StampForFolder()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::tm calendar{};
    // std::tm counts years from 1900 and months from 0, while SYSTEMTIME uses the full year and
    // months from 1.
    calendar.tm_year = now.wYear - 1900;
    calendar.tm_mon = now.wMonth - 1;
    calendar.tm_mday = now.wDay;
    calendar.tm_hour = now.wHour;
    calendar.tm_min = now.wMinute;
    calendar.tm_sec = now.wSecond;
    EntryStamp stamp;
    // The upper half is a directory with mode 0700 and the low 0x10 is the Windows directory
    // attribute, which is the bit AttributesFromExternal reads back for host 11.
    stamp.external = 0x41C00010u;
    stamp.dosStamp = DosStamp(calendar);
    stamp.modification = stamp.access = stamp.creation = UnixSeconds(timegm(&calendar));
    return stamp;
}

std::vector<unsigned char> LocalExtraField(const EntryStamp& stamp)
{
    // Length 13 is one flags byte plus three 4-byte times; flags 7 says that all three follow, in
    // the order ApplyUnixTimes expects.
    std::vector<unsigned char> extra = {'U', 'T', 13, 0, 7};
    PutLittleEndian32(extra, stamp.modification);
    PutLittleEndian32(extra, stamp.access);
    PutLittleEndian32(extra, stamp.creation);
    return extra;
}

std::vector<unsigned char> CentralExtraField(const EntryStamp& stamp)
{
    // Length 5 covers the flags and the modification time alone. The flags are still 7 because in
    // the central copy they describe which times the local header holds.
    std::vector<unsigned char> extra = {'U', 'T', 5, 0, 7};
    PutLittleEndian32(extra, stamp.modification);
    return extra;
}

// The stored name in GBK as archives made on Chinese Windows hold it; a name GBK cannot
// hold is stored as UTF-8 with the language-encoding flag instead of losing characters.
std::string StoredNameBytes(const std::wstring& name, unsigned long& flags)
{
    std::string gbk = codepage::WideToGbk(name);
    // Converting back and comparing finds any character GBK replaced or lost. The flag is added to
    // flags, not assigned, so other bits survive.
    if (codepage::GbkToWide(gbk) == name) return gbk;
    flags |= kUtf8NameFlag;
    return codepage::WideToUtf8(name);
}

ZipResult CopySourceInto(zipFile archive, FILE* file)
{
    std::vector<unsigned char> buffer(kChunkSize);
    ZipResult result = ZR_OK;
    for (;;) {
        const size_t count = std::fread(buffer.data(), 1, buffer.size(), file);
        if (count > 0 && zipWriteInFileInZip(archive, buffer.data(), static_cast<unsigned>(count)) != ZIP_OK) {
            result = ZR_WRITE;
            break;
        }
        // A short read means either the end or an error, and ferror tells them apart. A file of
        // exactly 16384 bytes takes a second read of 0 bytes to finish.
        if (count < buffer.size()) {
            // Kept distinct from ZR_WRITE because only an output failure makes ZipAddItem refuse
            // later items.
            if (std::ferror(file)) result = ZR_READ;
            break;
        }
    }
    return result;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

// Names already compressed formats, which ZipAddItem stores without deflating. Only the text after
// the last dot counts, in any case: "logs.tar.GZ" matches ".gz", while "old.zip/readme" yields
// ".zip/readme" and does not.
bool ZipIsStoredExtension(const std::wstring& storedName)
{
    static const wchar_t* const kCompressed[] = {L".Z", L".zip", L".zoo", L".arc", L".lzh", L".arj", L".gz", L".tgz"};
    const size_t dot = storedName.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    const std::wstring extension = storedName.substr(dot);
    for (const wchar_t* candidate : kCompressed) {
        if (CString(extension.c_str()).CompareNoCase(candidate) == 0) return true;
    }
    return false;
}

ZipArchiveHandle* ZipCreateArchive(const wchar_t* fileName)
{
    auto writer = std::make_unique<ZipArchiveWriter>();
    // APPEND_STATUS_CREATE starts a new archive, replacing the contents of an existing file. A
    // null name leaves the archive null and ends in ZR_NOFILE.
    if (fileName) writer->archive = zipOpen64(w32::NativePath(fileName).c_str(), APPEND_STATUS_CREATE);
    if (!writer->archive) {
        WriterResult(ZR_NOFILE);
        return nullptr;
    }
    auto* handle = new ZipArchiveHandle;
    handle->kind = ZIP_KIND_WRITER;
    handle->writer = writer.release();
    WriterResult(ZR_OK);
    return handle;
}

// Adds one file or folder. A source that cannot be opened leaves the archive as it was and later
// items can still be added, whereas an output failure is remembered and turns each later call into
// ZR_FAILED.
ZipResult ZipAddItem(ZipArchiveHandle* handle, const std::wstring& storedName, const wchar_t* source, int kind)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_WRITER);
    if (check != ZR_OK) return WriterResult(check);
    ZipArchiveWriter& writer = *handle->writer;
    if (writer.error != ZR_OK) return WriterResult(ZR_FAILED);
    if (writer.closed) return WriterResult(ZR_ENDED);
    if (kind != ZIP_FILENAME && kind != ZIP_FOLDER) return WriterResult(ZR_ARGS);

    // Zip names use forward slashes, and a trailing one marks a folder entry, so "logs\sub" is
    // stored as "logs/sub/".
    std::wstring name = storedName;
    for (wchar_t& ch : name)
        if (ch == L'\\') ch = L'/';
    const bool folder = kind == ZIP_FOLDER;
    if (folder && (name.empty() || name.back() != L'/')) name += L'/';
    const int method = folder || ZipIsStoredExtension(name) ? 0 : Z_DEFLATED;
    // minizip marks the level in the general-purpose flags; a stored entry has none.
    const int level = method == Z_DEFLATED ? kDeflateLevel : 0;

    EntryStamp stamp;
    std::unique_ptr<FILE, FileCloser> input;
    if (folder) {
        stamp = StampForFolder();
    } else {
        // The source is opened before its header is written, so an unreadable file adds nothing.
        if (!StampFromFile(source, stamp)) return WriterResult(ZR_NOFILE);
        input.reset(w32_fopen(source, "rb"));
        if (!input) return WriterResult(ZR_NOFILE);
    }

    zip_fileinfo fileInfo{};
    fileInfo.dosDate = stamp.dosStamp;
    fileInfo.external_fa = stamp.external;
    unsigned long flags = 0;
    // Has to run before the entry is opened, as it may set the UTF-8 bit in the flags that go into
    // the header.
    const std::string nameBytes = StoredNameBytes(name, flags);
    const std::vector<unsigned char> localExtra = LocalExtraField(stamp);
    const std::vector<unsigned char> centralExtra = CentralExtraField(stamp);
    // The negative window size asks for raw deflate without a zlib header, which is what zip
    // entries contain. The null password leaves the entry unencrypted.
    if (zipOpenNewFileInZip4_64(writer.archive, nameBytes.c_str(), &fileInfo, localExtra.data(),
                                static_cast<uInt>(localExtra.size()), centralExtra.data(),
                                static_cast<uInt>(centralExtra.size()), nullptr, method, level, 0, -MAX_WBITS,
                                DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kVersionMadeBy, flags, 0) != ZIP_OK) {
        writer.error = ZR_WRITE;
        return WriterResult(ZR_WRITE);
    }
    ZipResult result = folder ? ZR_OK : CopySourceInto(writer.archive, input.get());
    // The entry is closed even after a failed copy, because minizip needs that before the next
    // entry or the end of the archive. The first failure is the one kept.
    if (zipCloseFileInZip(writer.archive) != ZIP_OK && result == ZR_OK) result = ZR_WRITE;
    if (result == ZR_WRITE) writer.error = result;  // the output itself failed: stop adding
    return WriterResult(result);
}

ZipResult ZipCloseWriter(ZipArchiveHandle* handle)
{
    const ZipResult check = CheckHandle(handle, ZIP_KIND_WRITER);
    if (check != ZR_OK) return WriterResult(check);
    ZipArchiveWriter* writer = handle->writer;
    ZipResult result = ZR_OK;
    // zipClose writes the central directory, without which the items cannot be found, so the
    // archive is complete only if this succeeds. Failures of earlier adds are not repeated here.
    if (!writer->closed && zipClose(writer->archive, nullptr) != ZIP_OK) result = ZR_WRITE;
    writer->closed = true;
    // Both objects are freed whatever zipClose reported, so the handle is finished even when the
    // result is ZR_WRITE and closing cannot be retried.
    delete writer;
    delete handle;
    return WriterResult(result);
}

ZipResult ZipLastReaderResult() { return g_lastReaderResult.load(); }
ZipResult ZipLastWriterResult() { return g_lastWriterResult.load(); }
