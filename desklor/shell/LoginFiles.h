#pragma once
// The two files of the login dialog, in the working folder: the server list (read only)
// and the remembered user (read and written).
#include <string>
#include <vector>

#include "cstring.h"

struct ServerEntry {
    int nIndex = 0;          // position among the complete entries of the file
    CString strServerIp;     // base URL with scheme, host and port, used unchanged
    CString strServerName;   // the text shown in the server list
};

// Reads "<root><ServerInfo><Server ServerName=.. ServerIp=../>...</ServerInfo></root>" (UTF-8).
// A Server element that lacks either attribute is skipped and takes no index. A missing or
// unreadable file gives an empty list.
std::vector<ServerEntry> ReadServerList(const std::string& path);

// What "./config.xml" remembers. userPwd is the stored text itself: empty, or the Base64
// ciphertext of the password under the dialog's built-in key.
struct RememberedUser {
    CString userName;
    std::string userPwd;
    bool saved = false;
};

// Reads the first "UserInfo" element under the root. The account name is stored in GBK
// although the declaration says utf-8 (files written earlier rely on that), so the file is
// read byte for byte. False when the file or the element is missing; out is then unchanged.
bool ReadUserConfig(const std::string& path, RememberedUser& out);

// What the login dialog remembers after a press of its login button: the account always;
// the password (sealed under keyText) only when the box is checked and the password is not
// empty; Saved follows the box even when there is no password to keep.
RememberedUser MakeRememberedUser(const CString& account, const CString& password, bool savePassword,
                                  const std::string& keyText);

// The password as "UserPwd" stores it: the Base64 AES text of its GBK bytes under keyText
// (the library's AES with the key text's characters 0-15 as key and 16-31 as IV).
std::string SealRememberedPassword(const CString& password, const std::string& keyText);
// The inverse; whatever the decryption gives for a text that is not such a cipher text.
CString OpenRememberedPassword(const std::string& stored, const std::string& keyText);

// Replaces the file with the declaration, "XMLDATA" and one "UserInfo" with "UserName",
// "UserPwd" and "Saved" in this order. The file can hold a password, so it is left readable
// by its owner only, and it is replaced as every file the console writes (w32::ReplacementFile:
// a link stays a link, a hard link stays linked, never left half written). False when the
// file cannot be written.
bool WriteUserConfig(const std::string& path, const RememberedUser& user);
