#include "config/XmlConfig.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "codepage.h"
#include "w32file.h"
#include "w32profile.h"
#include "w32replace.h"

namespace {

// The NULs after a text: the longest UTF-8 character TinyXML steps over has four bytes, so
// from a lead byte at the text's last place its step lands on the fourth of them.
constexpr size_t kTextEndPadding = 4;

const char* OrDefault(const char* text, const char* fallback) { return text && *text ? text : fallback; }

struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

const char* GetXmlRootElement() { return "XMLDATA"; }
const char* GetXmlRootElementAttrVersion() { return "version"; }
const char* GetXmlRootElementAttrApp() { return "app"; }
const char* GetXmlRootElementAttrAppValue() { return "korvel"; }
const char* GetXmlRootElementAttrData() { return "data"; }
const char* GetXmlRootElementAttrCodeType() { return "codetype"; }
const char* GetXmlRootElementAttrReadOnly() { return "readonly"; }

TiXmlElement* ConstructKorvelAppXmlDocHeader(TiXmlDocument& document, const char* data, const char* version,
                                             const char* codetype, const char* readonly) {
    document.Clear();
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
    auto* root = new TiXmlElement(GetXmlRootElement());
    root->SetAttribute(GetXmlRootElementAttrVersion(), OrDefault(version, "1.0.0.1"));
    root->SetAttribute(GetXmlRootElementAttrApp(), GetXmlRootElementAttrAppValue());
    root->SetAttribute(GetXmlRootElementAttrData(), OrDefault(data, GetXmlRootElementAttrAppValue()));
    if (codetype && *codetype) root->SetAttribute(GetXmlRootElementAttrCodeType(), codetype);
    root->SetAttribute(GetXmlRootElementAttrReadOnly(), OrDefault(readonly, "0"));
    return static_cast<TiXmlElement*>(document.LinkEndChild(root));
}

namespace {

// Parses a file's whole text as TinyXML's own loading reads it.
bool ParseTiXmlText(TiXmlDocument& document, std::string text, TiXmlEncoding encoding) {
    // Line ends as TinyXML's own loading leaves them: CR LF and a lone CR become LF, and the
    // text ends at its first NUL.
    text.resize(std::char_traits<char>::length(text.c_str()));
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        if (text[in] == '\r') {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') ++in;
        } else {
            text[out++] = text[in];
        }
    }
    // TinyXML steps over a UTF-8 character by the length its lead byte announces, so a text
    // that ends inside one would be read past its end: NULs after it stop every such step.
    // The array holds exactly the text and those NULs, so a guard page placed right after it
    // (as the tests place one after every new[]) catches any read beyond them.
    std::unique_ptr<char[]> padded(new char[out + kTextEndPadding]);
    std::copy_n(text.data(), out, padded.get());
    std::fill_n(padded.get() + out, kTextEndPadding, '\0');
    document.Clear();
    document.Parse(padded.get(), nullptr, encoding);
    return !document.Error();
}

// A document read leniently (an unquoted value holding a broken UTF-8 character) can print as
// a text that no longer parses: saving it would turn a file that loads into one that does not.
bool ReadsBack(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    document.Accept(&printer);
    TiXmlDocument copy;
    return ParseTiXmlText(copy, printer.Str(), TIXML_ENCODING_UTF8);
}

}  // namespace

bool LoadTiXmlStream(TiXmlDocument& document, FILE* file, TiXmlEncoding encoding) {
    if (!file) return false;
    std::string text;
    char chunk[16384];
    size_t count;
    while ((count = fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, count);
    if (ferror(file)) return false;
    return ParseTiXmlText(document, std::move(text), encoding);
}

bool LoadTiXmlDoc(TiXmlDocument& document, const wchar_t* path, TiXmlEncoding encoding) {
    std::unique_ptr<FILE, FileCloser> file(path ? w32_fopen(path, "rb") : nullptr);
    return file && LoadTiXmlStream(document, file.get(), encoding);
}

bool SaveTiXmlDoc(const TiXmlDocument& document, const wchar_t* path) {
    if (!path || !ReadsBack(document)) return false;
    w32::ReplacementFile file(path, "w");
    return file.Stream() && document.SaveFile(file.Stream()) && file.Commit();
}

void SaveXmlFile(const char* fileName, const CString& text) {
    if (!fileName || text.IsEmpty()) return;
    const std::string utf8 = codepage::WideToUtf8(text.str());
    w32::ReplacementFile file(codepage::GbkToWide(fileName), "wb");
    if (file.Stream() && fwrite(utf8.data(), 1, utf8.size(), file.Stream()) == utf8.size()) file.Commit();
}

unsigned long GetPrivateProfileStringKorvel(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                                            CString& value, const wchar_t* fileName) {
    wchar_t buffer[260] = {};
    const DWORD copied = GetPrivateProfileStringW(section, key, defaultValue, buffer, 260, fileName);
    value = buffer;
    return copied;
}

CString GetInfoAddressFilePath() { return CString(L"./config/info_address.ini"); }
