#pragma once
// CEtcXmlConfig: a two-layer key/value store in "etcConfig.xml". The user's private file
// (./private/<user>/CONFIG/etcConfig.xml) lies over the installation's public file
// (./CONFIG/etcConfig.xml) and keeps only the values that differ from the public ones: a
// value written back to its public value leaves the private file.
//
// File format: the root element (whatever its name) holds one element per section, which
// holds one element per key, whose attribute "v" is the value (UTF-8). The first element of
// a name wins; names compare exactly. An empty section means "EtcConfigDefault".
//
// Results: 1 for success, 0 for failure. Before SetUserName or Initialize every read and
// write gives 0. Writes change the private file only; a write whose file could not be saved
// gives 0 (the change stays in memory). Section and key names that XML cannot hold as
// element names are refused with 0, so a write never makes the file unreadable.
// Narrow texts are UTF-8, as stored; a narrow text that is not well-formed UTF-8 is taken as
// GBK (the program's narrow text) and converted. A file that cannot be read acts as an empty
// store; a damaged private file is moved aside to "etcConfig.xml.damaged" (or .damaged1, ...)
// so no save overwrites it, and while it cannot be moved every write gives 0.
// Calls may come from any thread; one lock serialises them.
#include <mutex>
#include <string>

#include <tinyxml.h>

#include "cstring.h"

class CEtcXmlConfig {
public:
    static CEtcXmlConfig& Instance();
    ~CEtcXmlConfig();
    CEtcXmlConfig(const CEtcXmlConfig&) = delete;
    CEtcXmlConfig& operator=(const CEtcXmlConfig&) = delete;

    // Only the first call in the process acts: it stores the user name and initialises.
    // 1 when the stored user name is not empty.
    unsigned long SetUserName(const CString& user);
    // Loads both files again; a missing or unreadable file acts as an empty store.
    unsigned long Initialize();

    // The private value, else the public one, else the default (1 with a non-null default,
    // which a stored value cannot be told from). `value` is unchanged on 0.
    unsigned long ReadEtcConfig(const char* section, const char* key, const char* defaultValue, std::string& value);
    // The same on wide text; an empty section reads the default section.
    unsigned long ReadEtcConfig(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                CString& value);
    // An empty key removes the whole section, an empty value the key (and a section left
    // empty); a value equal to the public one removes the private key as well.
    unsigned long WriteEtcConfig(const char* section, const char* key, const char* value);
    // The same on wide text, except that an empty section or key gives 0 and changes nothing.
    unsigned long WriteEtcConfig(const wchar_t* section, const wchar_t* key, const wchar_t* value);

    // New[]-allocated conversions that the caller frees with delete[]; null on failure.
    static char* WideToMulti(const wchar_t* text, unsigned int codePage);
    static wchar_t* MultiToWide(const char* text, unsigned int codePage);

protected:
    CEtcXmlConfig();
    unsigned long ReadXmlContent(TiXmlElement* root, const char* section, const char* key, std::string& value);
    unsigned long ReadXmlContent(const char* section, const char* key, std::string& value);
    CString GetPrivateFileName(const CString& user) const;
    CString GetPublicFileName() const;

private:
    unsigned long RemovePrivateKey(const char* section, const char* key);
    unsigned long SavePrivate();

    TiXmlDocument m_privateDoc;
    TiXmlDocument m_publicDoc;
    TiXmlElement* m_privateRoot = nullptr;
    TiXmlElement* m_publicRoot = nullptr;
    CString m_userName;
    bool m_userNameSet = false;
    bool m_privateSavable = true;
    std::recursive_mutex m_lock;
};
