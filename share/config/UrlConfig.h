#pragma once
// CUrlConfig: the table of named URL aliases in ./CONFIG/urlconfig.xml, read once per
// process. The root element's first child must be "UrlAlias"; each of its child elements
// with both a "Name" and a "Url" attribute (UTF-8) is one alias, the last of a name winning.
//
// Instance() loads the table until a load succeeds: a missing or unparsable file is tried
// again at the next call, while a file that parses (even one without a "UrlAlias" element,
// whose table stays empty) is never read again.
#include <map>
#include <mutex>

#include "cstring.h"

class CUrlConfig {
public:
    static CUrlConfig& Instance();
    ~CUrlConfig();
    // Copies and moves take the table and the loaded flag.
    CUrlConfig(const CUrlConfig& other);
    CUrlConfig(CUrlConfig&& other) noexcept;
    CUrlConfig& operator=(const CUrlConfig& other);
    CUrlConfig& operator=(CUrlConfig&& other) noexcept;

    // The URL of an alias (exact, case-sensitive), or the empty text. Does not load.
    CString GetUrl(const wchar_t* const& alias) const;

private:
    CUrlConfig();
    bool Initialize();

    std::map<CString, CString> m_aliases;
    bool m_loaded = false;
    mutable std::mutex m_lock;
};
