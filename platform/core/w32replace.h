#pragma once
// Replacing a file's whole content safely: the new content goes to a uniquely named file in
// the target's folder, which takes the target's place in one step (rename) only once every
// byte was written and the file closed. A failure on the way leaves the target as it was and
// removes the new file, so a full disk or a crash never leaves a cut or empty file behind, and
// two writers in one folder never share a temporary name.
#include <cstdio>
#include <string>

namespace w32 {

class ReplacementFile {
public:
    // `target` is a wide path ("\\" or "/"); `mode` a w32_fopen writing mode ("wb", "w", ...).
    ReplacementFile(const std::wstring& target, const char* mode);
    ~ReplacementFile();  // discards the new content unless Commit succeeded
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The stream to write the new content to; null when the file could not be created.
    FILE* Stream() const { return m_file; }
    // The new file's on-disk path, for a writer of its own that opens it by name (a printer
    // writing a PDF); what it writes there is put in place by Commit like the stream's.
    const std::string& TempPath() const { return m_temp; }
    // Closes the stream and puts the new file in place of the target. False, with the target
    // untouched, when the stream failed at any point, the close failed or the rename did.
    bool Commit();

private:
    void Discard();

    std::string m_target;  // on-disk form
    std::string m_temp;
    FILE* m_file = nullptr;
};

}  // namespace w32
