/*
 * Answers a lookup by parsing the whole INI file anew into sections and entries kept in file
 * order, with nothing cached between calls. The bytes are decoded first and then cut into lines,
 * so the parser handles wide text only. The lookup walks the result from the front, which is what
 * makes the first match win. Single values and name lists leave through separate copy helpers,
 * since a list needs two terminators.
 */
#include "w32profile.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codepage.h"
#include "w32error.h"
#include "w32file.h"

namespace {

struct IniEntry {
    std::wstring key;
    std::wstring value;
};

struct IniSection {
    std::wstring name;
    std::vector<IniEntry> entries;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Trim(const std::wstring& text) {
    size_t first = 0, last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool EqualNoCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (towlower(a[i]) != towlower(b[i])) return false;
    // Both must end together: "Port" against "Por" stops at i = 3 with one character left, so a
    // mere prefix does not match.
    return i == a.size() && !b[i];
}

std::wstring DecodeFile(const std::string& bytes) {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return codepage::Utf8ToWide(bytes.substr(3));
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring wide;
        // Low byte first: 2D 4E becomes 0x4E2D. The i + 1 test drops a lone last byte.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return wide;  // surrogate pairs stay as two units; INI names and values here are BMP text
    }
    return codepage::GbkToWide(bytes);
}

bool ReadIni(LPCWSTR fileName, std::vector<IniSection>& sections) {
    std::ifstream in(w32::NativePath(fileName), std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text = DecodeFile(bytes);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        line = Trim(line);
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            const size_t close = line.find(L']');
            // A header without "]" takes the rest of the line as its name. For "[ab]" close is 3,
            // so two characters are taken.
            sections.push_back({Trim(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1)), {}});
            continue;
        }
        const size_t equals = line.find(L'=');
        // Entries ahead of the first header are dropped; back() below needs a section to exist.
        if (equals == std::wstring::npos || sections.empty()) continue;
        std::wstring value = Trim(line.substr(equals + 1));
        // Runs after the trim, so blanks inside the quotes survive. The length test keeps a single
        // quote character from counting as its own pair.
        if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        sections.back().entries.push_back({Trim(line.substr(0, equals)), value});
    }
    return true;
}

DWORD CopyValue(const std::wstring& value, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::copy_n(value.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    // One character cannot hold both terminators, and size - 2 below would wrap.
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    std::wstring list;
    for (const auto& name : names) list.append(name).push_back(0);
    // Each name already carries its zero, so one more ends the list: "ab" and "c" make 5
    // characters and need size 6. With size 5 the cut copy keeps "ab" and its zero and returns 3.
    if (list.size() + 1 <= size) {
        std::copy(list.begin(), list.end(), buffer);
        buffer[list.size()] = 0;
        return static_cast<DWORD>(list.size());
    }
    std::copy_n(list.data(), size - 2, buffer);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
    std::vector<IniSection> sections;
    // The result can be ignored: a file that does not open leaves no sections, which leads to the
    // default or an empty list.
    if (fileName) ReadIni(fileName, sections);

    if (!section) {
        std::vector<std::wstring> names;
        for (const auto& s : sections) names.push_back(s.name);
        return CopyList(names, buffer, size);
    }
    const auto found = std::find_if(sections.begin(), sections.end(),
                                    [section](const IniSection& s) { return EqualNoCase(s.name, section); });
    if (!key) {
        std::vector<std::wstring> names;
        if (found != sections.end())
            for (const auto& e : found->entries) names.push_back(e.key);
        return CopyList(names, buffer, size);
    }
    // Only the first section of that name is searched; a key found only in a later duplicate gives
    // the default.
    if (found != sections.end()) {
        for (const auto& e : found->entries)
            if (EqualNoCase(e.key, key)) return CopyValue(e.value, buffer, size);
    }
    // Reached for a missing key as well as a missing file or section; the list calls above return
    // without setting it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    std::wstring fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && fallback.back() == L' ') fallback.pop_back();
    return CopyValue(fallback, buffer, size);
}
