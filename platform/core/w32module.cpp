/*
 * Puts the Win32 module calls on top of the POSIX dynamic loader. An HMODULE is the dlopen handle
 * itself, so the symbol lookup, release and path query pass it straight to dlsym, dlclose and
 * dlinfo. Failures of the loader are turned into Win32 last-error codes.
 */
#include "w32module.h"

#include <dlfcn.h>
#include <link.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>

#include "codepage.h"
#include "w32error.h"
#include "w32file.h"

namespace w32 {

// Turns a Windows library name into the on-disk one, keeping the folder: "plugins\Foo.DLL" becomes
// "plugins/libFoo.so", and "Foo" becomes "libFoo.so". A name already ending in ".so" is returned
// without a prefix being added.
std::string ModuleFileName(const std::wstring& windowsName) {
    const std::string native = NativePath(windowsName);
    const auto slash = native.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    // Only the name's characters are lowered, so the suffix must be passed in lower case.
    auto endsWith = [&base](const char* suffix) {
        const std::string s(suffix);
        if (base.size() < s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(base[base.size() - s.size() + i])) != s[i]) return false;
        return true;
    };
    if (endsWith(".so")) return native;
    if (endsWith(".dll")) base.resize(base.size() - 4);
    if (base.compare(0, 3, "lib") != 0) base = "lib" + base;
    return folder + base + ".so";
}

}  // namespace w32

HMODULE LoadLibraryW(LPCWSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string file = w32::ModuleFileName(fileName);
    void* handle = nullptr;
    if (file.find('/') == std::string::npos) {
        // A bare name is tried beside the program first and then on the loader's own search path;
        // a name with a folder gets one attempt. RTLD_NOW makes unresolved functions fail here
        // instead of at their first call.
        handle = dlopen((w32::ProgramFolder() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle) {
        // The loader's reason (missing file, missing dependency, bad symbol) is worth seeing.
        const char* reason = dlerror();
        if (reason) fprintf(stderr, "LoadLibraryW: %s\n", reason);
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!module || !procName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, procName);
    if (!symbol) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
    // dlclose drops one reference, so a library loaded twice needs two calls.
    if (!module || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    std::string path;
    if (!module) {
        char exe[4096] = {};
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        // readlink writes no terminator, so the length comes from its result.
        if (n > 0) path.assign(exe, static_cast<size_t>(n));
    } else {
        link_map* map = nullptr;
        if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        path = map->l_name;
    }
    const std::wstring wide = w32::WindowsPath(path);
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // An equal length is too long as well, since the terminator needs a place. With size 5, an
    // 8-character path is cut to 4 characters plus the terminator and 5 is returned; a result
    // below size means the whole path fitted.
    if (wide.size() >= size) {
        std::copy_n(wide.data(), size - 1, buffer);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::copy(wide.begin(), wide.end(), buffer);
    buffer[wide.size()] = 0;
    return static_cast<DWORD>(wide.size());
}

void OutputDebugStringW(LPCWSTR text) {
    if (!text) return;
    const std::string line = codepage::WideToUtf8(text);
    // A line break is added only when the text does not end in one. The text goes in as an
    // argument, so a "%" in it is printed as it stands.
    fprintf(stderr, !line.empty() && line.back() == '\n' ? "%s" : "%s\n", line.c_str());
}

void OutputDebugStringA(LPCSTR text) {
    if (text) OutputDebugStringW(codepage::GbkToWide(text).c_str());
}
