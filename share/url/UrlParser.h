#pragma once
// UrlParser: splits a wide URL text into protocol, host, port, path, parameters (";"), query
// ("?") and fragment ("#"), lets each part be read and changed, and rebuilds the text.
// "alias://name" resolves the name through the URL alias table (CUrlConfig), and the host
// name "localpath" (any case) stands for the running program's folder under "file:///".
//
// Parsing changes only what the text holds: a part whose delimiter is absent, the port when
// the host has none, and the protocol when no known prefix leads keep their earlier values.
// Each of query, parameters and fragment runs from its delimiter to the next delimiter or
// the end; the fragment always runs to the end, so a ";" inside it stays in it.
#include "cstring.h"

enum E_Protocol {
    E_PROTOCOL_ALIAS = 0,    // "alias://"
    E_PROTOCOL_FTP = 1,      // "ftp://"
    E_PROTOCOL_HTTP = 2,     // "http://"
    E_PROTOCOL_HTTPS = 3,    // "https://"
    E_PROTOCOL_FILE = 4,     // "file:///"
    E_PROTOCOL_TENCENT = 5,  // "tencent://"
    E_PROTOCOL_NONE = 6,     // no prefix given; rebuilt as "http://"
};

class UrlParser {
public:
    UrlParser() = default;
    explicit UrlParser(const wchar_t* url);

    // An empty text or "about:blank" (any case) makes the parser invalid.
    void Parser(const wchar_t* url);
    // The rebuilt text; "about:blank" while no host was set. Port 80 is not written.
    CString GetUrl() const;

    E_Protocol GetProtocolType() const { return m_protocol; }
    void SetProtocolType(E_Protocol protocol) { m_protocol = protocol; }
    CString GetHostname() const { return m_hostname; }
    // Makes the parser valid; "localpath" selects "file:///" and the program's folder.
    void SetHostname(const wchar_t* name);
    int GetPort() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    CString GetPath() const { return m_path; }
    void SetPath(const wchar_t* path) { m_path = path; }
    CString GetParameters() const { return m_parameters; }
    void SetParameters(const wchar_t* parameters) { m_parameters = parameters; }
    CString GetQuery() const { return m_query; }
    // Replaces the query, or appends to it after "&" with `append`; null changes nothing.
    void SetQuery(const wchar_t* text, bool append);
    CString GetFragment() const { return m_fragment; }
    void SetFragment(const wchar_t* fragment) { m_fragment = fragment; }

    // The value of the first "name=value" pair of the query (exact name), else empty.
    CString GetQueryValue(const wchar_t* name) const;
    // Replaces the value of the pairs holding the current value, or appends the pair.
    void SetQueryValue(const wchar_t* name, const wchar_t* value);

private:
    void Parse(const CString& text, int aliasDepth);
    void AddSymbol(CString& url) const;
    CString AddQuery() const;
    CString AddParameters() const;
    CString AddFragment() const;
    static int GetMinPos(int a, int b, int c);

    bool m_valid = false;
    int m_port = 80;
    E_Protocol m_protocol = E_PROTOCOL_NONE;
    CString m_hostname;
    CString m_path;  // with its leading "/"
    CString m_parameters;
    CString m_query;
    CString m_fragment;
};
