#include "LoginFiles.h"

#include <cstdio>

#include <tinyxml.h>

#include "codec/CodeFile.h"
#include "config/XmlConfig.h"
#include "codepage.h"
#include "w32file.h"
#include "w32replace.h"

namespace {

std::string Attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : std::string();
}

// Windows writes the file in text mode, so its lines end in CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Parses the file named by the narrow `path` (opened as TinyXML's LoadFile opens it).
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, TiXmlEncoding encoding)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const bool loaded = LoadTiXmlStream(doc, file, encoding);
    std::fclose(file);
    return loaded;
}

}  // namespace

RememberedUser MakeRememberedUser(const CString& account, const CString& password, bool savePassword,
                                  const std::string& keyText)
{
    RememberedUser user;
    user.userName = account;
    user.saved = savePassword;
    if (savePassword && !password.IsEmpty())
        user.userPwd = SealRememberedPassword(password, keyText);
    return user;
}

std::string SealRememberedPassword(const CString& password, const std::string& keyText)
{
    return CCodeFile::AESEncrypt(codepage::WideToGbk(password.str()).c_str(), keyText.c_str());
}

CString OpenRememberedPassword(const std::string& stored, const std::string& keyText)
{
    std::string plain = CCodeFile::AESDecrypt(stored.c_str(), keyText.c_str());
    // The library pads to whole blocks with the pad count in the last byte and cuts the
    // plain text at the first zero byte. A password of 15 bytes modulo 16 has no zero in its
    // padding, so its single pad byte 0x01 comes back too: drop it, or a remembered password
    // of that length would never log in. Nobody types a 0x01 into the password box.
    if (!plain.empty() && plain.size() % 16 == 0 && plain.back() == '\x01')
        plain.pop_back();
    return CString(codepage::GbkToWide(plain));
}

std::vector<ServerEntry> ReadServerList(const std::string& path)
{
    std::vector<ServerEntry> servers;
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path, TIXML_ENCODING_UTF8))
        return servers;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* info = root ? root->FirstChildElement("ServerInfo") : nullptr;
    if (!info)
        return servers;
    for (const TiXmlElement* server = info->FirstChildElement("Server"); server;
         server = server->NextSiblingElement("Server")) {
        const char* name = server->Attribute("ServerName");
        const char* address = server->Attribute("ServerIp");
        if (!name || !address)
            continue;
        ServerEntry entry;
        entry.nIndex = int(servers.size());
        entry.strServerName = CString(codepage::Utf8ToWide(name));
        entry.strServerIp = CString(address);
        servers.push_back(std::move(entry));
    }
    return servers;
}

bool ReadUserConfig(const std::string& path, RememberedUser& out)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path, TIXML_ENCODING_LEGACY))
        return false;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* info = root ? root->FirstChildElement("UserInfo") : nullptr;
    if (!info)
        return false;
    out.userName = CString(codepage::GbkToWide(Attribute(info, "UserName")));
    out.userPwd = Attribute(info, "UserPwd");
    out.saved = Attribute(info, "Saved") == "1";
    return true;
}

bool WriteUserConfig(const std::string& path, const RememberedUser& user)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    auto* root = new TiXmlElement("XMLDATA");
    doc.LinkEndChild(root);
    auto* info = new TiXmlElement("UserInfo");
    info->SetAttribute("UserName", codepage::WideToGbk(user.userName.str()));
    info->SetAttribute("UserPwd", user.userPwd);
    info->SetAttribute("Saved", user.saved ? "1" : "0");
    root->LinkEndChild(info);

    TiXmlPrinter printer;
    doc.Accept(&printer);

    const std::string text = WithCrLf(printer.Str());
    w32::ReplacementFile file(w32::WindowsPath(path), "wb", w32::ReplacementFile::InPlace::Allowed,
                              w32::ReplacementFile::Readers::OwnerOnly);
    return file.Stream() && std::fwrite(text.data(), 1, text.size(), file.Stream()) == text.size() && file.Commit();
}
