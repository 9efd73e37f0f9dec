#pragma once
// The form body of a request, before the envelope: "token=<login token>" (or the login's
// first field) followed by "&key=value" pairs in the order the request gives them.
//
//   CRequestBody body = TokenBody();            // inside CViewData: "token=" + login token
//   body.Int("groupId", groupId).Text("groupName", name).Double("rate", 0.5).Flag("multiLoginBool", on);
//   SendRequest(REQ_USER_ADD_GROUP, body.Str(), RequestPath(REQ_USER_ADD_GROUP));
//
// Values: integers in decimal ("-" for negatives), doubles as "%f" in the C locale whatever
// the process locale, flags as "0"/"1", texts in GBK (a wide text is converted with the GBK
// code page). Text values are escaped here, "%" as "%25", "+" as "%2B", "&" as "%26" and
// "=" as "%3D", so a name holding "&" or "=" cannot split the form; the envelope does not
// escape the plain body again. Keys are written as given.
#include <string>

#include "cstring.h"

class CRequestBody {
public:
    // Starts with "<firstKey>=<value>" (value escaped as a text).
    CRequestBody(const char* firstKey, const std::string& firstValue);

    CRequestBody& Int(const char* key, long long value);
    CRequestBody& Double(const char* key, double value);
    // A value that must reach the server exactly (a stored rate sent back): as Double when
    // "%f" keeps it, else the shortest plain decimal that reads back as the same value.
    CRequestBody& ExactDouble(const char* key, double value);
    CRequestBody& Flag(const char* key, bool value);
    CRequestBody& Text(const char* key, const std::string& gbkValue);
    CRequestBody& Text(const char* key, const CString& value);

    const std::string& Str() const { return m_body; }

private:
    void Key(const char* key);

    std::string m_body;
};

// "%" -> "%25", "+" -> "%2B", "&" -> "%26", "=" -> "%3D": a text value inside a form body.
// Byte-wise on GBK is safe: GBK trail bytes are 0x40 and above, none of these characters.
std::string EscapeFormValue(const std::string& text);
// "%" -> "%25", then "+" -> "%2B": the envelope's escaping of a whole body.
std::string EscapeEnvelope(const std::string& text);
// "%f" of `value` in the C locale ("0.000040", "-3.500000", "100000.000000").
std::string FormatFixed(double value);
// FormatFixed when it reads back as `value`, else the shortest plain decimal (no exponent)
// that does ("0.0000125", "12.3456789").
std::string FormatExact(double value);
