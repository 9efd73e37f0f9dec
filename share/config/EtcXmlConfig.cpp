#include "config/EtcXmlConfig.h"

#include <cstring>
#include <memory>
#include <string>

#include "codepage.h"
#include "config/PathFactory.h"
#include "config/XmlConfig.h"
#include "w32file.h"

namespace {

constexpr char kDefaultSection[] = "EtcConfigDefault";
constexpr wchar_t kEtcConfigFile[] = L"etcConfig.xml";

const char* SectionOrDefault(const char* section) { return section && *section ? section : kDefaultSection; }

// An element name as TinyXML reads it back: a letter, "_" or a non-ASCII byte first, then
// letters, digits, non-ASCII bytes, "_", "-", "." or ":". TinyXML steps over U+FEFF, U+FFFE
// and U+FFFF as it steps over blanks, so a name starting with one would lose it.
bool IsElementName(const char* name) {
    auto isStart = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; };
    if (!isStart(static_cast<unsigned char>(*name))) return false;
    for (const char* skipped : {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
        if (std::strncmp(name, skipped, 3) == 0) return false;
    for (const char* p = name + 1; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!isStart(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':') return false;
    }
    return true;
}

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsWellFormedUtf8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the byte after the lead
        if (lead >= 0xC2 && lead <= 0xDF) trail = 1;
        else if (lead >= 0xE0 && lead <= 0xEF) trail = 2, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4) trail = 3, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (end - p < trail || *p < low || *p > high) return false;
        for (int i = 1; i < trail; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += trail;
    }
    return true;
}

// The file holds UTF-8, which the wide forms pass on; other narrow text of the program is GBK,
// so a narrow text that is not UTF-8 is converted from GBK. Stored as it came, a GBK value
// could swallow its closing quote when read back as UTF-8 and make the whole file unreadable.
std::string StoredText(const char* text) {
    std::string stored = text;
    if (!IsWellFormedUtf8(stored)) stored = codepage::WideToUtf8(codepage::GbkToWide(stored));
    return stored;
}

enum class LayerFile { Missing, Loaded, Damaged };

// Loads `path` into `document` and sets `root`; a missing or unreadable file gets a fresh
// header in memory, never the part of a damaged file that TinyXML read before its error.
LayerFile LoadLayer(TiXmlDocument& document, const CString& path, TiXmlElement*& root) {
    document.Clear();
    const bool exists = PathFileExistsW(path);
    if (exists && LoadTiXmlDoc(document, path, TIXML_ENCODING_UTF8) && (root = document.FirstChildElement()))
        return LayerFile::Loaded;
    root = ConstructKorvelAppXmlDocHeader(document, "EtcConfig", nullptr, nullptr, nullptr);
    return exists ? LayerFile::Damaged : LayerFile::Missing;
}

// Moves a damaged file to a free name beside it ("etcConfig.xml.damaged", then ".damaged1",
// ...), so the next save does not overwrite what it held; false when it could not be moved.
bool SetAside(const CString& path) {
    for (int n = 0; n < 100; ++n) {
        CString aside = path + L".damaged";
        if (n > 0) aside += std::to_wstring(n).c_str();
        if (!PathFileExistsW(aside)) return MoveFileW(path, aside) != FALSE;
    }
    return false;
}

using NarrowText = std::unique_ptr<char[]>;
using WideText = std::unique_ptr<wchar_t[]>;

// Measures, allocates with new[] and converts, the terminator counted; null when the text is
// null or the converter measures nothing or converts another count than it measured.
template <typename To, typename From, typename Converter>
To* NewConverted(const From* text, Converter convert) {
    if (!text) return nullptr;
    const int size = convert(text, nullptr, 0);
    if (size < 1) return nullptr;
    std::unique_ptr<To[]> converted(new To[size]);
    if (convert(text, converted.get(), size) != size) return nullptr;
    return converted.release();
}

}  // namespace

CEtcXmlConfig& CEtcXmlConfig::Instance() {
    static CEtcXmlConfig instance;
    return instance;
}

CEtcXmlConfig::CEtcXmlConfig() = default;
CEtcXmlConfig::~CEtcXmlConfig() = default;

unsigned long CEtcXmlConfig::SetUserName(const CString& user) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_userNameSet) {
        m_userNameSet = true;
        m_userName = user;
        Initialize();
    }
    return m_userName.IsEmpty() ? 0 : 1;
}

unsigned long CEtcXmlConfig::Initialize() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const CString privatePath = GetPrivateFileName(m_userName);
    // While a damaged private file cannot be moved aside, saves would overwrite it: refused.
    m_privateSavable = LoadLayer(m_privateDoc, privatePath, m_privateRoot) != LayerFile::Damaged || SetAside(privatePath);
    LoadLayer(m_publicDoc, GetPublicFileName(), m_publicRoot);
    return m_privateRoot ? 1 : 0;
}

CString CEtcXmlConfig::GetPrivateFileName(const CString& user) const {
    // A refused user name has no private folder, and so no private file (the empty path).
    const CString folder = CPathFactory::GetPrivateConfigPath(user);
    return folder.IsEmpty() ? CString() : folder + kEtcConfigFile;
}

CString CEtcXmlConfig::GetPublicFileName() const { return CPathFactory::GetPublicConfigPath() + kEtcConfigFile; }

unsigned long CEtcXmlConfig::ReadXmlContent(TiXmlElement* root, const char* section, const char* key, std::string& value) {
    TiXmlElement* sectionElement = root ? root->FirstChildElement(section) : nullptr;
    TiXmlElement* keyElement = sectionElement ? sectionElement->FirstChildElement(key) : nullptr;
    const char* text = keyElement ? keyElement->Attribute("v") : nullptr;
    if (!text) return 0;
    value = text;
    return 1;
}

unsigned long CEtcXmlConfig::ReadXmlContent(const char* section, const char* key, std::string& value) {
    return ReadXmlContent(m_privateRoot, section, key, value) || ReadXmlContent(m_publicRoot, section, key, value) ? 1 : 0;
}

unsigned long CEtcXmlConfig::ReadEtcConfig(const char* section, const char* key, const char* defaultValue,
                                           std::string& value) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_privateRoot || !key || !*key) return 0;
    if (ReadXmlContent(StoredText(SectionOrDefault(section)).c_str(), StoredText(key).c_str(), value)) return 1;
    if (!defaultValue) return 0;
    value = defaultValue;
    return 1;
}

unsigned long CEtcXmlConfig::ReadEtcConfig(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                           CString& value) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_privateRoot || !key || !*key) return 0;
    const NarrowText section8(section && *section ? WideToMulti(section, CP_UTF8) : nullptr);
    const NarrowText key8(WideToMulti(key, CP_UTF8));
    const NarrowText default8(WideToMulti(defaultValue, CP_UTF8));
    std::string value8;
    if (!ReadEtcConfig(section8.get(), key8.get(), default8.get(), value8)) return 0;
    const WideText wide(MultiToWide(value8.c_str(), CP_UTF8));
    if (wide) value = wide.get();
    return 1;
}

unsigned long CEtcXmlConfig::WriteEtcConfig(const char* section, const char* key, const char* value) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_privateRoot) return 0;
    const std::string section8 = StoredText(SectionOrDefault(section));
    const std::string key8 = StoredText(key ? key : "");
    const std::string value8 = StoredText(value ? value : "");
    section = section8.c_str();
    key = key8.c_str();
    value = value8.c_str();
    if (!*key) {
        TiXmlElement* sectionElement = m_privateRoot->FirstChildElement(section);
        if (!sectionElement) return 1;
        m_privateRoot->RemoveChild(sectionElement);
        return SavePrivate();
    }
    if (!*value) return RemovePrivateKey(section, key);

    std::string publicValue;
    if (ReadXmlContent(m_publicRoot, section, key, publicValue) && publicValue == value)
        return RemovePrivateKey(section, key);

    if (!IsElementName(section) || !IsElementName(key)) return 0;
    TiXmlElement* sectionElement = m_privateRoot->FirstChildElement(section);
    if (!sectionElement) sectionElement = static_cast<TiXmlElement*>(m_privateRoot->LinkEndChild(new TiXmlElement(section)));
    if (!sectionElement) return 0;
    TiXmlElement* keyElement = sectionElement->FirstChildElement(key);
    if (!keyElement) keyElement = static_cast<TiXmlElement*>(sectionElement->LinkEndChild(new TiXmlElement(key)));
    if (!keyElement) return 0;
    keyElement->SetAttribute("v", value);
    return SavePrivate();
}

unsigned long CEtcXmlConfig::WriteEtcConfig(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!m_privateRoot || !section || !*section || !key || !*key) return 0;
    const NarrowText section8(WideToMulti(section, CP_UTF8));
    const NarrowText key8(WideToMulti(key, CP_UTF8));
    const NarrowText value8(value && *value ? WideToMulti(value, CP_UTF8) : nullptr);
    if (!section8 || !key8 || (value && *value && !value8)) return 0;
    return WriteEtcConfig(section8.get(), key8.get(), value8.get());
}

unsigned long CEtcXmlConfig::RemovePrivateKey(const char* section, const char* key) {
    TiXmlElement* sectionElement = m_privateRoot->FirstChildElement(section);
    if (!sectionElement) return 1;
    TiXmlElement* keyElement = sectionElement->FirstChildElement(key);
    if (keyElement) sectionElement->RemoveChild(keyElement);
    if (sectionElement->FirstChildElement()) return keyElement ? SavePrivate() : 1;
    m_privateRoot->RemoveChild(sectionElement);
    return SavePrivate();
}

unsigned long CEtcXmlConfig::SavePrivate() {
    return m_privateSavable && SaveTiXmlDoc(m_privateDoc, GetPrivateFileName(m_userName)) ? 1 : 0;
}

char* CEtcXmlConfig::WideToMulti(const wchar_t* text, unsigned int codePage) {
    return NewConverted<char>(text, [codePage](const wchar_t* from, char* to, int size) {
        return WideCharToMultiByte(codePage, 0, from, -1, to, size);
    });
}

wchar_t* CEtcXmlConfig::MultiToWide(const char* text, unsigned int codePage) {
    return NewConverted<wchar_t>(text, [codePage](const char* from, wchar_t* to, int size) {
        return MultiByteToWideChar(codePage, 0, from, -1, to, size);
    });
}
