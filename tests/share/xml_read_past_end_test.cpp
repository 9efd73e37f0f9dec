// Loading an XML file never reads past its text, even when the file ends inside a UTF-8
// character whose lead byte announces more bytes than there are. TinyXML is not built with
// the sanitizers, so a read past its buffer goes unseen there; here every new[] made while a
// file loads is guarded (array_allocations.h), and a read past one ends the process. The
// loader hands TinyXML a new[] array of exactly the text and its end padding, so a read one
// byte past the padding faults.
#include <gtest/gtest.h>

#include <string>

#include "array_allocations.h"
#include "config/XmlConfig.h"
#include "config_test_folder.h"

namespace {

class XmlReadPastEnd : public share_test::CurrentFolderTest {};

}  // namespace

TEST_F(XmlReadPastEnd, AFileEndingInsideACharacterIsReadOnlyToItsEnd)
{
    const char* const cut[] = {"<a v=\"\xF0", "<a>\xE4\xB8", "<Config><ServerInfo><Server ServerName=\"\xE4\xB8\x8A\xd5",
                               "<a b=\"c\"/><\xF4"};
    for (const char* bytes : cut) {
        WriteFile("cut.xml", bytes);
        EXPECT_EXIT(
            {
                GuardedArrays guarded;
                TiXmlDocument document;
                ::_exit(LoadTiXmlDoc(document, L"cut.xml", TIXML_ENCODING_UTF8) ? 1 : 0);
            },
            testing::ExitedWithCode(0), "")
            << bytes;
    }
}
