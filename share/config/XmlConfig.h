#pragma once
// The configuration layer over TinyXML and INI files: the header convention of the family's
// XML files, loading and saving documents by wide path, writing a whole XML text as UTF-8,
// and reading INI values. Failures are reported by the result only.
//
// Saving replaces a file only once its new content is complete (see w32replace.h), so a
// failed save leaves the former file as it was.
#include <cstdio>

#include <tinyxml.h>

#include "cstring.h"

// Names of the root element "XMLDATA" and its attributes.
const char* GetXmlRootElement();              // "XMLDATA"
const char* GetXmlRootElementAttrVersion();   // "version"
const char* GetXmlRootElementAttrApp();       // "app"
const char* GetXmlRootElementAttrAppValue();  // "korvel"
const char* GetXmlRootElementAttrData();      // "data"
const char* GetXmlRootElementAttrCodeType();  // "codetype"
const char* GetXmlRootElementAttrReadOnly();  // "readonly"

// Empties `document`, then gives it the declaration (1.0, utf-8, standalone) and the root
// XMLDATA with version (default "1.0.0.1"), app "korvel", data (default "korvel"), codetype
// (only when given) and readonly (default "0"); null and empty texts take the default.
// Returns the root inside the document; nothing is written to disk.
TiXmlElement* ConstructKorvelAppXmlDocHeader(TiXmlDocument& document, const char* data, const char* version,
                                             const char* codetype, const char* readonly);

// False when the file cannot be opened or TinyXML cannot parse it.
bool LoadTiXmlDoc(TiXmlDocument& document, const wchar_t* path, TiXmlEncoding encoding);
// Parses the rest of an open stream as TinyXML's LoadFile would (line ends made LF), but
// safely for a text that ends inside a multi-byte character. False on a read or parse error.
bool LoadTiXmlStream(TiXmlDocument& document, FILE* file, TiXmlEncoding encoding);
// Prints the document in text mode (CR LF line ends); false when it could not be written.
bool SaveTiXmlDoc(const TiXmlDocument& document, const wchar_t* path);
// Writes `text` as UTF-8 (no byte-order mark) to the file named by the GBK `fileName`,
// replacing it. A null name or an empty text does nothing; failures are silent.
void SaveXmlFile(const char* fileName, const CString& text);

// GetPrivateProfileStringW with a 260-character buffer: `value` receives at most 259
// characters, the default for a missing file or key. Returns the count of characters copied.
unsigned long GetPrivateProfileStringKorvel(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                            CString& value, const wchar_t* fileName);
// "./config/info_address.ini"
CString GetInfoAddressFilePath();
