// The password cipher of the account and administrator lists: any text from a server list
// deciphered under keys from the input (too short ones included), and a password enciphered
// and deciphered again, which must give it back.
#include "fuzz_support.h"
#include "shell/PasswordCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string iv = input.ConsumeRandomLengthString(24);
    const std::string text = input.ConsumeRemainingBytesAsString();

    DecryptTextWithKeys(text, key, iv);
    const std::string password(text.c_str());
    if (const std::optional<std::string> sealed = EncryptTextWithKeys(password, key, iv))
        if (DecryptTextWithKeys(*sealed, key, iv) != password)
            __builtin_trap();
    return 0;
}
