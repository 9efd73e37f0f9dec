// The XML header convention, loading and saving documents by wide path, whole-text saves and
// the INI reader.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "codepage.h"
#include "config/XmlConfig.h"
#include "config_test_folder.h"

namespace {

// Covers the helpers around TinyXML documents and two smaller file helpers. Printed turns a
// document into one line without indents or breaks, so that the header test can compare the exact
// text; the file tests instead work on real files in a temporary folder, looking at the bytes on
// disk, the parsed result and the returned success flag. Failures get as much attention as
// successes: a failed load must leave no old content in the document, and a failed save must leave
// the target as it was.
std::string Printed(const TiXmlDocument& document) {
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    document.Accept(&printer);
    return printer.CStr();
}

class XmlConfigFiles : public share_test::CurrentFolderTest {};

}  // namespace

TEST(XmlConfig, HeaderDefaultsAndReplacesTheDocument) {
    TiXmlDocument document;
    document.Parse("<old><child/></old>");
    TiXmlElement* root = ConstructKorvelAppXmlDocHeader(document, "", nullptr, "", nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, document.FirstChildElement());
    EXPECT_EQ(Printed(document),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"
              "<XMLDATA version=\"1.0.0.1\" app=\"korvel\" data=\"korvel\" readonly=\"0\" />");

    // Runs on the document filled above: the output holds one declaration and one root, so a
    // repeated call replaces the header and does not append a second.
    ConstructKorvelAppXmlDocHeader(document, "EtcConfig", "2.0", "gbk", "1");
    EXPECT_EQ(Printed(document),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>"
              "<XMLDATA version=\"2.0\" app=\"korvel\" data=\"EtcConfig\" codetype=\"gbk\" readonly=\"1\" />");

    EXPECT_STREQ(GetXmlRootElement(), "XMLDATA");
    EXPECT_STREQ(GetXmlRootElementAttrAppValue(), "korvel");
    EXPECT_STREQ(GetXmlRootElementAttrCodeType(), "codetype");
}

TEST_F(XmlConfigFiles, SavesAndLoadsUnderAChinesePath) {
    TiXmlDocument document;
    TiXmlElement* root = ConstructKorvelAppXmlDocHeader(document, "d", nullptr, nullptr, nullptr);
    root->SetAttribute("name", "\xE4\xB8\xAD\xE6\x96\x87");  // 中文 in UTF-8
    std::filesystem::create_directories("配置");
    // The path uses a backslash and the load below a slash; both must reach the same file, whose
    // name on disk is UTF-8.
    ASSERT_TRUE(SaveTiXmlDoc(document, L"配置\\设置.xml"));
    const std::string bytes = ReadFile("配置/设置.xml");
    EXPECT_NE(bytes.find("?>\r\n<XMLDATA"), std::string::npos) << "text mode: CR LF line ends";

    TiXmlDocument loaded;
    ASSERT_TRUE(LoadTiXmlDoc(loaded, L"./配置/设置.xml", TIXML_ENCODING_UTF8));
    EXPECT_STREQ(loaded.FirstChildElement()->Attribute("name"), "\xE4\xB8\xAD\xE6\x96\x87");

    EXPECT_FALSE(LoadTiXmlDoc(loaded, L"./missing.xml", TIXML_ENCODING_UTF8));
    WriteFile("broken.xml", "<a><b></a>");
    EXPECT_FALSE(LoadTiXmlDoc(loaded, L"broken.xml", TIXML_ENCODING_UTF8));
    // Saving does not create missing folders, and a null path is reported as a failure.
    EXPECT_FALSE(SaveTiXmlDoc(document, L"./no/such/folder/a.xml"));
    EXPECT_FALSE(SaveTiXmlDoc(document, nullptr));
}

TEST_F(XmlConfigFiles, LoadingReadsNothingPastTheFileAndMakesLineEndsLf) {
    // A file that ends inside a multi-byte character: the lead byte announces more bytes
    // than the file holds.
    const char* const cut[] = {"<Config><ServerInfo><Server ServerName=\"\xE4\xB8\x8A\xd5",
                               "<a v=\"\xF0", "<a>\xE4\xB8"};
    for (const char* bytes : cut) {
        // Each text ends in an unfinished character: D5 announces two bytes and F0 four, with
        // nothing after them, and E4 B8 is two bytes out of three. Trusting the announced length
        // would read beyond the end of the buffer.
        WriteFile("cut.xml", bytes);
        TiXmlDocument document;
        EXPECT_FALSE(LoadTiXmlDoc(document, L"cut.xml", TIXML_ENCODING_UTF8)) << bytes;
    }

    // Mixes the three line ends: CR LF becomes a single LF, a lone CR becomes LF, and LF stays,
    // giving four lines.
    WriteFile("lines.xml", "<a v=\"one\r\ntwo\rthree\nfour\"/>\r\n");
    TiXmlDocument document;
    ASSERT_TRUE(LoadTiXmlDoc(document, L"lines.xml", TIXML_ENCODING_UTF8));
    EXPECT_STREQ(document.FirstChildElement()->Attribute("v"), "one\ntwo\nthree\nfour");
    WriteFile("empty.xml", "");
    // Uses the document that was just loaded successfully, so the check below can tell a cleared
    // document from one that was never filled.
    EXPECT_FALSE(LoadTiXmlDoc(document, L"empty.xml", TIXML_ENCODING_UTF8));
    EXPECT_EQ(document.FirstChild(), nullptr) << "a failed load leaves no former content";
}

TEST_F(XmlConfigFiles, AFailedSaveLeavesTheFormerFileAndASaveKeepsItsPermissions) {
    WriteFile("keep.xml", "<former/>");
    // A mode other than the usual one for new files, so a save that puts a new file in place
    // without copying the permissions would show.
    chmod("keep.xml", 0640);
    TiXmlDocument document;
    ConstructKorvelAppXmlDocHeader(document, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SaveTiXmlDoc(document, L"keep.xml"));
    struct stat st{};
    ASSERT_EQ(stat("keep.xml", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A save that cannot complete (the target is a folder, so the new file cannot take its
    // place) reports false and leaves what was there.
    std::filesystem::create_directories("folder.xml/inside");
    EXPECT_FALSE(SaveTiXmlDoc(document, L"folder.xml"));
    EXPECT_TRUE(Exists("folder.xml/inside"));
    // The two entries are keep.xml and folder.xml. The iterator does not descend, so "inside" is
    // not counted, and a leftover temporary file would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2)
        << "no temporary file left behind";
}

TEST_F(XmlConfigFiles, SaveXmlFileWritesUtf8WithoutMark) {
    // SaveXmlFile takes its path as narrow GBK text, yet the file must appear under the UTF-8 form
    // of the name.
    const std::string gbkName = codepage::WideToGbk(L"地址.xml");
    SaveXmlFile(gbkName.c_str(), CString(L"<a v=\"中\"/>"));
    EXPECT_EQ(ReadFile("地址.xml"), "<a v=\"\xE4\xB8\xAD\"/>");

    SaveXmlFile(gbkName.c_str(), CString());  // an empty text leaves the file alone
    EXPECT_EQ(ReadFile("地址.xml"), "<a v=\"\xE4\xB8\xAD\"/>");
    // Neither call has a result to check: a null name is ignored, and a missing folder is neither
    // reported nor created.
    SaveXmlFile(nullptr, CString(L"x"));
    SaveXmlFile("no/such/folder.xml", CString(L"x"));  // silent
    EXPECT_FALSE(Exists("no"));
}

TEST_F(XmlConfigFiles, ProfileStringsThroughTheIniReader) {
    // The blanks around "=" and at the end of the Address line test trimming: what remains is
    // exactly 13 characters.
    WriteFile("config/info_address.ini", "[Server]\r\nAddress = 10.0.0.1:8080 \r\nLong=" + std::string(300, 'x') + "\r\n");
    EXPECT_EQ(GetInfoAddressFilePath(), L"./config/info_address.ini");
    CString value(L"old");
    // Section and key match regardless of case here, unlike the names in etcConfig. The return
    // value is the length of the text stored in the output.
    EXPECT_EQ(GetPrivateProfileStringKorvel(L"server", L"address", L"none", value, GetInfoAddressFilePath()), 13u);
    EXPECT_EQ(value, L"10.0.0.1:8080");
    EXPECT_EQ(GetPrivateProfileStringKorvel(L"Server", L"Missing", L"none", value, GetInfoAddressFilePath()), 4u);
    EXPECT_EQ(value, L"none");
    // The 300 characters are cut to 259, and the return value is the shortened length, so a caller
    // cannot tell the full length from it.
    EXPECT_EQ(GetPrivateProfileStringKorvel(L"Server", L"Long", L"", value, GetInfoAddressFilePath()), 259u);
    EXPECT_EQ(value.GetLength(), 259);
    // A missing file behaves like a missing key: the default is stored and its length, 1,
    // returned.
    EXPECT_EQ(GetPrivateProfileStringKorvel(L"Server", L"Address", L"d", value, L"./missing.ini"), 1u);
    EXPECT_EQ(value, L"d");
}
