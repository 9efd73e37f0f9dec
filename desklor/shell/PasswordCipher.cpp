/*
 * Turns password text into Base64 ciphertext and back. The functions that take only a text copy
 * both keys from the session record under the cache lock, then call the WithKeys variants, which
 * do the cipher work outside that lock. The Decipher functions report failure as an empty
 * optional, and the Decrypt functions wrap them and return their input instead.
 */
#include "PasswordCipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include "DesklorApp.h"
#include "api/ViewData.h"

namespace {

constexpr size_t kKeyBytes = 16;

bool KeysUsable(const std::string& keyText, const std::string& ivText)
{
    // SetKeyWithIV is given 16 bytes of each text, so a shorter one would be read past its end; of
    // a 20-byte text the last four are ignored.
    return keyText.size() >= kKeyBytes && ivText.size() >= kKeyBytes;
}

const CryptoPP::byte* Bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

// The two server keys of the running session, read at each call; false while there is no
// session record.
bool ReadSessionKeys(std::string& keyText, std::string& ivText)
{
    CViewData* viewData = TheViewData();
    if (!viewData)
        return false;
    // Held across the null check and both copies, so that code taking the same lock cannot replace
    // the record in between.
    auto lock = viewData->LockCache();
    if (!viewData->m_pSession)
        return false;
    keyText = viewData->m_pSession->m_key1;
    ivText = viewData->m_pSession->m_key2;
    return true;
}

}  // namespace

std::optional<std::string> EncryptTextWithKeys(const std::string& plain, const std::string& keyText,
                                               const std::string& ivText)
{
    if (!KeysUsable(keyText, ivText))
        return std::nullopt;
    try {
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher;
        cipher.SetKeyWithIV(Bytes(keyText), kKeyBytes, Bytes(ivText), kKeyBytes);
        std::string result;
        // The true argument pumps all input at once, so result is complete when the constructor
        // returns. Padding adds at least one byte: 5 bytes of text fill one block and give 24
        // Base64 characters, 16 bytes fill two and give 44. The encoder's false argument keeps
        // line breaks out.
        CryptoPP::StringSource pipeline(
            Bytes(plain), plain.size(), true,
            new CryptoPP::StreamTransformationFilter(
                cipher, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(result), false),
                CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return result;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::string DecryptTextWithKeys(const std::string& cipherText, const std::string& keyText,
                                const std::string& ivText)
{
    return DecipherTextWithKeys(cipherText, keyText, ivText).value_or(cipherText);
}

std::optional<std::string> DecipherTextWithKeys(const std::string& cipherText, const std::string& keyText,
                                                const std::string& ivText)
{
    if (!KeysUsable(keyText, ivText))
        return std::nullopt;
    try {
        std::string raw;
        CryptoPP::StringSource decode(cipherText, true,
                                      new CryptoPP::Base64Decoder(new CryptoPP::StringSink(raw)));
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher;
        cipher.SetKeyWithIV(Bytes(keyText), kKeyBytes, Bytes(ivText), kKeyBytes);
        std::string result;
        // Input that is not whole 16-byte blocks, or that ends in invalid padding, throws here:
        // "abcdef12" decodes to 6 bytes and so gives nullopt.
        CryptoPP::StringSource pipeline(
            raw, true,
            new CryptoPP::StreamTransformationFilter(cipher, new CryptoPP::StringSink(result),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return result;
    } catch (const CryptoPP::Exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> EncryptText(const char* text)
{
    std::string keyText, ivText;
    if (!ReadSessionKeys(keyText, ivText))
        return std::nullopt;
    return EncryptTextWithKeys(text ? text : "", keyText, ivText);
}

std::string DecryptText(const char* text)
{
    return DecipherText(text).value_or(text ? text : "");
}

std::optional<std::string> DecipherText(const char* text)
{
    std::string keyText, ivText;
    if (!ReadSessionKeys(keyText, ivText))
        return std::nullopt;
    return DecipherTextWithKeys(text ? text : "", keyText, ivText);
}

const wchar_t* PasswordCipherFailureText() { return L"密码加密失败，未发送。请重新登录后再试。"; }
const wchar_t* UnreadablePasswordText() { return L"已存的密码无法读出，请在“密码”中填写新密码。"; }
