/*
 * Plays the client's side of the server's encrypted protocol, with libcurl for transport and
 * OpenSSL for the cryptography. exchangeKey has to come first: it creates the session key, sends
 * it under RSA and keeps the gateway token from the answer. After that, call seals a form body
 * with the session key, posts it with the token and opens the sealed answer. login goes through
 * call and stores the login token, which query then sends. Failures come back as false, a null
 * answer or -1, so a test can check them itself.
 */
#include "test_client.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <json/reader.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace testclient {
namespace {

// State for collectAfterStall. The body is borrowed from the caller and must outlive the transfer.
struct StallingBody {
    std::string* body;
    std::chrono::milliseconds stall;
};

// A libcurl write callback that acts as a slow reader. The first chunk is stored at once; the
// sleep comes before the second, so an answer arriving in one chunk isn't delayed.
size_t collectAfterStall(char* data, size_t size, size_t count, void* target)
{
    auto* reading = static_cast<StallingBody*>(target);
    if (!reading->body->empty() && reading->stall.count() > 0) {
        std::this_thread::sleep_for(reading->stall);
        // Clearing the stall limits it to one per transfer.
        reading->stall = std::chrono::milliseconds(0);
    }
    reading->body->append(data, size * count);
    // libcurl aborts the transfer if the callback reports any other number of bytes than it was
    // given.
    return size * count;
}

size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// A file that can't be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Encrypts with a PEM public key. PKCS#1 v1.5 padding takes 11 bytes, so the plain text must be at
// least that much shorter than the key. An unreadable key or a failed step returns an empty
// string.
std::string rsaEncrypt(const std::string& plain, const std::string& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return {};
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    std::string cipher(static_cast<size_t>(EVP_PKEY_get_size(key)), '\0');
    // Goes in as the buffer's capacity and comes out as the number of bytes written.
    size_t length = cipher.size();
    const bool ok = EVP_PKEY_encrypt_init(context) == 1 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1
                    && EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char*>(cipher.data()), &length,
                                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size()) == 1;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    if (!ok)
        return {};
    cipher.resize(length);
    return cipher;
}

// Runs AES-128-CBC in either direction without padding, so the input must be a multiple of 16
// bytes; aesSeal and aesOpen take care of the padding.
bool aesCrypt(const std::string& in, const std::string& keyText, std::string& out, bool encrypt)
{
    unsigned char key[16] = {};
    unsigned char iv[16] = {};
    // The first 16 characters are the key and the next 16 the IV, used as plain bytes and not
    // decoded from hexadecimal: character 20 goes to iv[4]. Characters after the 32nd are ignored.
    for (size_t i = 0; i < keyText.size() && i < 32; ++i)
        (i < 16 ? key[i] : iv[i - 16]) = static_cast<unsigned char>(keyText[i]);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    out.assign(in.size() + 16, '\0');
    int written = 0;
    int last = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const bool ok = EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv, encrypt) == 1
                    && EVP_CIPHER_CTX_set_padding(context, 0) == 1
                    && EVP_CipherUpdate(context, o, &written, reinterpret_cast<const unsigned char*>(in.data()),
                                        static_cast<int>(in.size())) == 1
                    && EVP_CipherFinal_ex(context, o + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<size_t>(written + last));
    return ok;
}

}  // namespace

std::string base64(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes. For 32 bytes that is 4 * 11 + 1 = 45, cut to 44 below.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

bool unbase64(const std::string& text, std::string& bytes)
{
    if (text.size() % 4 != 0)
        return false;
    bytes.assign(text.size() / 4 * 3 + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return false;
    // EVP_DecodeBlock counts padding as decoded zero bytes, so these are taken off here: "QQ=="
    // decodes to 3 bytes, of which 1 remains.
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text[text.size() - 2] == '=' ? 2 : 1;
    bytes.resize(static_cast<size_t>(length) - padding);
    return true;
}

std::string md5Hex(const std::string& text)
{
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    // Room for 32 digits and a NUL. Each snprintf ends with a NUL that the next one overwrites.
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

namespace {

// Each character of `special` becomes "%" and its two upper-case hexadecimal digits.
std::string escapeChars(const std::string& text, const std::string& special)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (special.find(c) == std::string::npos) {
            out += c;
            continue;
        }
        out += '%';
        // The cast keeps a byte above 127 from becoming a negative index where char is signed. For
        // "+", 0x2B, the two digits are 2 and B.
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

}  // namespace

// For text such as base64, where form decoding would turn a "+" into a space. The "%" is escaped
// too, so that it decodes to itself.
std::string escape(const std::string& text)
{
    return escapeChars(text, "%+");
}

// For a single value inside a form body, where a bare "&" or "=" would be read as structure: "A&B"
// becomes "A%26B".
std::string escapeValue(const std::string& text)
{
    return escapeChars(text, "%+&=");
}

std::string aesSeal(const std::string& plain, const std::string& keyText)
{
    std::string padded = plain;
    // Only an incomplete block is padded, with zero bytes and a last byte that holds the count. 13
    // bytes get 0, 0, 3; 16 bytes stay as they are, unlike in PKCS#7.
    if (padded.size() % 16 != 0) {
        const size_t n = 16 - padded.size() % 16;
        padded.append(n - 1, '\0');
        padded += static_cast<char>(n);
    }
    std::string cipher;
    aesCrypt(padded, keyText, cipher, true);
    return base64(cipher);
}

bool aesOpen(const std::string& base64Text, const std::string& keyText, std::string& plain)
{
    std::string cipher;
    if (!unbase64(base64Text, cipher) || cipher.empty() || cipher.size() % 16 != 0
        || !aesCrypt(cipher, keyText, plain, false))
        return false;
    // Undoes the padding of aesSeal: a last byte from 1 to 15 is the number of bytes to drop.
    // Other values are text, such as the closing brace of a JSON object, 125. The check for an
    // empty cipher above makes back() valid.
    const unsigned char last = static_cast<unsigned char>(plain.back());
    if (last > 0 && last < 16)
        plain.resize(plain.size() - last);
    return true;
}

bool parseJson(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string error;
    return reader->parse(text.data(), text.data() + text.size(), &value, &error);
}

TestClient::TestClient(std::string baseUrl) : m_baseUrl(std::move(baseUrl)) {}

// A failed transfer is reported in the reply's result. The path is appended to the base URL as it
// is, so it brings its own leading slash.
HttpReply TestClient::post(const std::string& path, const std::string& body,
                           const std::vector<std::string>& headers) const
{
    HttpReply reply;
    CURL* curl = curl_easy_init();
    curl_slist* list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded;charset:utf-8;");
    for (const auto& header : headers)
        list = curl_slist_append(list, header.c_str());
    const std::string url = m_baseUrl + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl doesn't copy the body, which must stay alive until the transfer ends. The explicit
    // size lets it contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    StallingBody stalling {&reply.body, stallOnce};
    // The callback and its target must be chosen by the same condition, because each callback
    // casts the pointer to its own type.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, stallOnce.count() > 0 ? collectAfterStall : collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, stallOnce.count() > 0 ? static_cast<void*>(&stalling) : &reply.body);
    // Limits the whole transfer, including the stall, to 30 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const auto started = std::chrono::steady_clock::now();
    reply.result = curl_easy_perform(curl);
    reply.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

bool TestClient::exchangeKey()
{
    std::random_device random;
    // The digest's 32 characters are just what aesCrypt needs for a key and an IV.
    sessionKey = md5Hex(std::to_string(random()) + std::to_string(random()));
    const std::string pem = readFile(std::string(TESTSERVER_DIR) + "/keys/test_public.pem");
    const HttpReply reply = post("/gateway/param/save_key", "paramKey=" + escape(base64(rsaEncrypt(sessionKey, pem))));
    Json::Value answer;
    // This answer is plain JSON, not sealed. The isObject check comes before the lookup by name
    // because JsonCpp doesn't allow that on other types.
    if (reply.result != CURLE_OK || !parseJson(reply.body, answer) || !answer.isObject() || answer["code"] != 0
        || !answer["result"].isString())
        return false;
    gatewayToken = answer["result"].asString();
    return true;
}

HttpReply TestClient::call(const std::string& route, const std::string& formBody, Json::Value& answer) const
{
    const std::string body = "d=" + escape(aesSeal(formBody, sessionKey));
    HttpReply reply = post("/manage" + route, body, {"eToken: " + gatewayToken});
    std::string plain;
    // Stays null if the transfer fails or the body can't be opened; the returned reply still has
    // the raw body and status.
    answer = Json::Value();
    if (reply.result == CURLE_OK && aesOpen(reply.body, sessionKey, plain))
        parseJson(plain, answer);
    return reply;
}

// Sends the password as its MD5 digest. Returns the server's code, or -1 without a usable answer;
// the stored token changes only on code 0.
int TestClient::login(const std::string& account, const std::string& password, const std::string& mac)
{
    Json::Value answer;
    call("/user/login", "loginAccount=" + account + "&pwd=" + md5Hex(password) + "&macAddr=" + mac, answer);
    if (!answer.isObject() || !answer["code"].isInt())
        return -1;
    if (answer["code"].asInt() == 0)
        loginToken = answer["result"]["token"].asString();
    return answer["code"].asInt();
}

// For routes that need no field but the login token, so login has to succeed first.
int TestClient::query(const std::string& route, Json::Value& answer) const
{
    call(route, "token=" + loginToken, answer);
    return answer.isObject() && answer["code"].isInt() ? answer["code"].asInt() : -1;
}

}  // namespace testclient
