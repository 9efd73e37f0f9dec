#pragma once
// Folder creation and removal and whole-file load and save. Wide paths may use "\\" or
// "/" (see w32file.h); narrow paths are GBK. Failures show only in the results.
#include <string>

#include "cstring.h"

// 1 when the path exists. Otherwise creates, one level at a time, every folder named by the
// text before a separator (after the first character), so the last component is created
// only when the path ends in a separator; 0 when a creation failed (or for a null path).
int _tcheck_if_mkdir(wchar_t* path);
// Removes a folder and everything below it, except entries whose name begins with ".":
// those are kept, and so is every folder that still holds one. A symbolic link is removed
// as a link; what it points to is never touched.
void _tremove_dir(wchar_t* path);
// Removes a folder and everything below it, read-only files included (hidden entries too).
// An empty path does nothing.
void DeleteDirectory(CString& path);

// The file's bytes up to the first zero byte; empty when it cannot be opened.
std::string LoadFromFile(const char* path);
// Writes `size` bytes (nothing for a size of 0), appending or replacing the file. False when
// the file cannot be opened or not every byte reached it.
bool SaveToFile(const char* path, const char* data, int size, bool append);
