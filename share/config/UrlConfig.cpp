/*
 * Reads URL aliases from urlconfig.xml into a map and answers lookups by alias. Instance() runs
 * Initialize() on every call and ignores its result, so callers get an object even after a failed
 * load, and GetUrl() then finds nothing. One mutex per object guards both the map and the loaded
 * flag during loads, lookups, copies and moves.
 */
#include "config/UrlConfig.h"

#include <cstring>
#include <utility>

#include <tinyxml.h>

#include "config/PathFactory.h"
#include "config/XmlConfig.h"
#include "text/CodeConvert.h"

CUrlConfig& CUrlConfig::Instance() {
    static CUrlConfig instance;
    instance.Initialize();
    return instance;
}

CUrlConfig::CUrlConfig() = default;
CUrlConfig::~CUrlConfig() = default;

CUrlConfig::CUrlConfig(const CUrlConfig& other) {
    // Only the source needs locking: no other thread can reach the object under construction yet.
    std::lock_guard<std::mutex> hold(other.m_lock);
    m_aliases = other.m_aliases;
    m_loaded = other.m_loaded;
}

CUrlConfig::CUrlConfig(CUrlConfig&& other) noexcept {
    std::lock_guard<std::mutex> hold(other.m_lock);
    m_aliases = std::move(other.m_aliases);
    m_loaded = other.m_loaded;
}

CUrlConfig& CUrlConfig::operator=(const CUrlConfig& other) {
    // Self-assignment must skip the lock, which would otherwise take the same non-recursive mutex
    // twice.
    if (this != &other) {
        // Locks both without deadlock, even if another thread assigns in the opposite direction.
        std::scoped_lock hold(m_lock, other.m_lock);
        m_aliases = other.m_aliases;
        m_loaded = other.m_loaded;
    }
    return *this;
}

CUrlConfig& CUrlConfig::operator=(CUrlConfig&& other) noexcept {
    if (this != &other) {
        std::scoped_lock hold(m_lock, other.m_lock);
        m_aliases = std::move(other.m_aliases);
        m_loaded = other.m_loaded;
    }
    return *this;
}

CString CUrlConfig::GetUrl(const wchar_t* const& alias) const {
    std::lock_guard<std::mutex> hold(m_lock);
    const auto found = alias ? m_aliases.find(CString(alias)) : m_aliases.end();
    return found == m_aliases.end() ? CString() : found->second;
}

bool CUrlConfig::Initialize() {
    std::lock_guard<std::mutex> hold(m_lock);
    // Tested under the lock, so simultaneous first calls parse the file once.
    if (m_loaded) return true;
    TiXmlDocument document;
    if (!LoadTiXmlDoc(document, CPathFactory::GetPublicConfigPath() + L"urlconfig.xml", TIXML_ENCODING_UTF8)) return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    // A root without a "UrlAlias" element first (or without any child) is a valid, empty table.
    const TiXmlElement* aliases = root->FirstChildElement();
    if (aliases && std::strcmp(aliases->Value(), "UrlAlias") == 0) {
        for (const TiXmlElement* entry = aliases->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
            const char* name = entry->Attribute("Name");
            const char* url = entry->Attribute("Url");
            // Entries may have any tag name, and an attribute that is present but empty still
            // counts.
            if (name && url) m_aliases[_A2W(name)] = _A2W(url);
        }
    }
    m_loaded = true;
    return true;
}
