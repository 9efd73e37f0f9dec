// Zip extraction of an archive from the server (in memory) and from a file: whatever the
// entries' names, nothing may land outside the destination folder, and no file may outgrow
// what its archive can plausibly hold (a deflate bomb must not fill the disk). The
// destination lies two folders deep in the work folder, so a climb out of it shows up there.
#include <algorithm>
#include <system_error>

#include "cstring.h"
#include "fuzz_support.h"
#include "zip/MyZip.h"

namespace {

const std::filesystem::path kDestination = "a/b/out";
const std::filesystem::path kArchive = "archive.zip";

// A file past its first MiB holds at most a hundred times its compressed bytes, which the
// archive's size bounds.
constexpr std::uintmax_t kFreeSize = std::uintmax_t(1) << 20;
constexpr std::uintmax_t kMaxRatio = 100;

// Every path under the work folder is the archive, a folder on the way to the destination
// or something inside the destination; no file is larger than the archive allows.
void CheckExtracted(size_t archiveSize)
{
    const std::filesystem::path& root = fuzz::WorkFolder();
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::filesystem::path relative = it->path().lexically_relative(root);
        const bool onTheWay = relative == "a" || relative == "a/b" || relative == kDestination;
        const bool inside = !relative.lexically_relative(kDestination).empty() &&
                            *relative.lexically_relative(kDestination).begin() != "..";
        if (relative != kArchive && !onTheWay && !inside)
            __builtin_trap();
        if (it->is_regular_file(error) && it->file_size(error) > std::max(kFreeSize, kMaxRatio * archiveSize))
            __builtin_trap();
    }
}

void Clean()
{
    std::error_code error;
    std::filesystem::remove_all(fuzz::WorkFolder() / "a", error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string archive(reinterpret_cast<const char*>(data), size);
    const CString destination((fuzz::WorkFolder() / kDestination).wstring());

    UnZipStreamToFile(destination, reinterpret_cast<unsigned char*>(archive.data()), int(archive.size()));
    CheckExtracted(size);
    Clean();

    CString archivePath(fuzz::WriteFile(kArchive, archive).wstring());
    CString folder = destination;
    CMyZip().Zip_UnPackFiles(archivePath, folder, nullptr);
    CheckExtracted(size);
    Clean();
    return 0;
}
