// The two files of the login dialog as it reads them: the server list "server_info.xml"
// (UTF-8) and the remembered user "config.xml" (read byte for byte), whose stored password
// is opened under the dialog's key. The last byte picks the file.
#include "cstring.h"
#include "fuzz_support.h"
#include "shell/LoginFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const bool serverList = input.ConsumeBool();
    const std::string file = input.ConsumeRemainingBytesAsString();

    if (serverList) {
        ReadServerList(fuzz::WriteFile("server_info.xml", file).string());
        return 0;
    }
    RememberedUser user;
    if (ReadUserConfig(fuzz::WriteFile("config.xml", file).string(), user))
        OpenRememberedPassword(user.userPwd, "Tq7VmWc2LpXe9RbN4JdK0g==");
    return 0;
}
