#pragma once
// What the fuzz programs share: a private working folder for the targets that read files,
// and the input written to a file there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

namespace fuzz {

// Makes a fresh folder of this process the current one, once; the files a target writes
// and reads land there, never beside the corpus or in the build folder.
inline const std::filesystem::path& WorkFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("desklor-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        std::atexit([] { std::filesystem::remove_all(WorkFolder()); });
        return dir;
    }();
    return folder;
}

// Replaces `path` (relative to the work folder) with `bytes`, creating its folders.
inline std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    const std::filesystem::path full = WorkFolder() / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    return full;
}

}  // namespace fuzz
