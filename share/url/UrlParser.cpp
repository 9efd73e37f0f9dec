#include "url/UrlParser.h"

#include <initializer_list>
#include <vector>

#include "codepage.h"
#include "config/UrlConfig.h"
#include "w32crt.h"
#include "w32file.h"

namespace {

// Indexed by E_Protocol; tested in this order.
constexpr const wchar_t* kPrefixes[] = {L"alias://", L"ftp://", L"http://", L"https://", L"file:///", L"tencent://"};
constexpr wchar_t kBlank[] = L"about:blank";
// Aliases may name aliases; a table whose aliases name each other in a ring stops here.
constexpr int kMaxAliasDepth = 8;

// Splits at "&", keeping empty pieces, so joining them again gives the text back.
std::vector<CString> QueryPieces(const CString& query) {
    std::vector<CString> pieces;
    int start = 0;
    for (int amp; (amp = query.Find(L'&', start)) >= 0; start = amp + 1) pieces.push_back(query.Mid(start, amp - start));
    pieces.push_back(query.Mid(start));
    return pieces;
}

}  // namespace

UrlParser::UrlParser(const wchar_t* url) { Parser(url); }

void UrlParser::Parser(const wchar_t* url) { Parse(CString(url), 0); }

int UrlParser::GetMinPos(int a, int b, int c) {
    int least = -1;
    for (int p : {a, b, c})
        if (p >= 0 && (least < 0 || p < least)) least = p;
    return least;
}

void UrlParser::Parse(const CString& text, int aliasDepth) {
    if (text.IsEmpty() || text.CompareNoCase(kBlank) == 0) {
        m_valid = false;
        return;
    }
    int start = 0;
    for (int type = E_PROTOCOL_ALIAS; type < E_PROTOCOL_NONE; ++type) {
        const CString prefix(kPrefixes[type]);
        if (text.Left(prefix.GetLength()) == prefix) {
            m_protocol = static_cast<E_Protocol>(type);
            start = prefix.GetLength();
            break;
        }
    }

    const int length = text.GetLength();
    const int query = text.Find(L'?', start);
    int fragment = text.Find(L'#', start);
    while (fragment >= 0 && query >= 0 && fragment < query) fragment = text.Find(L'#', fragment + 1);  // no delimiter before "?"
    int parameters = text.Find(L';', start);
    if (fragment >= 0 && parameters > fragment) {
        // A ";" inside the fragment belongs to it: this URL has no parameters, and those of
        // an earlier parse must not pass for its own.
        parameters = -1;
        m_parameters.Empty();
    }
    const int firstDelimiter = GetMinPos(query, parameters, fragment);
    int hostEnd = GetMinPos(text.Find(L'/', start), firstDelimiter, -1);
    if (hostEnd < 0) hostEnd = length;
    CString host = text.Mid(start, hostEnd - start);

    if (m_protocol == E_PROTOCOL_ALIAS) {
        // The alias's URL is a URL of its own: its protocol comes from its own prefix.
        m_protocol = E_PROTOCOL_NONE;
        if (aliasDepth >= kMaxAliasDepth) {
            m_valid = false;
            return;
        }
        Parse(CUrlConfig::Instance().GetUrl(host.GetString()), aliasDepth + 1);
        return;
    }
    if (m_protocol != E_PROTOCOL_FILE) {
        const int colon = host.ReverseFind(L':');
        if (colon >= 0) {
            m_port = _wtoi(host.Mid(colon + 1));
            host = host.Left(colon);
        }
    }
    SetHostname(host);
    const int pathEnd = firstDelimiter >= 0 ? firstDelimiter : length;
    m_path = text.Mid(hostEnd, pathEnd - hostEnd);

    auto partEnd = [&](int from) {
        int end = length;
        for (int p : {query, parameters, fragment})
            if (p > from && p < end) end = p;
        return end;
    };
    if (query >= 0) m_query = text.Mid(query + 1, partEnd(query) - query - 1);
    if (parameters >= 0) m_parameters = text.Mid(parameters + 1, partEnd(parameters) - parameters - 1);
    if (fragment >= 0) m_fragment = text.Mid(fragment + 1);
}

void UrlParser::SetHostname(const wchar_t* name) {
    const CString host(name);
    if (host.CompareNoCase(L"localpath") == 0) {
        m_protocol = E_PROTOCOL_FILE;
        m_hostname = CString(codepage::Utf8ToWide(w32::ProgramFolder()));
    } else {
        m_hostname = host;
    }
    m_valid = true;
}

CString UrlParser::GetUrl() const {
    if (!m_valid) return CString(kBlank);
    CString url(m_protocol < E_PROTOCOL_NONE ? kPrefixes[m_protocol] : kPrefixes[E_PROTOCOL_HTTP]);
    // A folder that begins at the root ("/opt/app") brings its own third slash.
    if (m_protocol == E_PROTOCOL_FILE && m_hostname.Left(1) == L"/") url = L"file://";
    url += m_hostname;
    if (m_port != 80) url.AppendFormat(L":%d", m_port);
    url += m_path;
    AddSymbol(url);
    return url;
}

void UrlParser::AddSymbol(CString& url) const { url += AddQuery() + AddParameters() + AddFragment(); }
CString UrlParser::AddQuery() const { return m_query.IsEmpty() ? CString() : L"?" + m_query; }
CString UrlParser::AddParameters() const { return m_parameters.IsEmpty() ? CString() : L";" + m_parameters; }
CString UrlParser::AddFragment() const { return m_fragment.IsEmpty() ? CString() : L"#" + m_fragment; }

void UrlParser::SetQuery(const wchar_t* text, bool append) {
    if (!text) return;
    if (!append) {
        m_query = text;
        return;
    }
    if (!m_query.IsEmpty()) m_query += L'&';
    m_query += text;
}

CString UrlParser::GetQueryValue(const wchar_t* name) const {
    if (m_query.IsEmpty() || !name) return CString();
    for (const CString& piece : QueryPieces(m_query)) {
        const int equals = piece.Find(L'=');
        if (equals >= 0 && piece.Left(equals) == name) return piece.Mid(equals + 1);
    }
    return CString();
}

void UrlParser::SetQueryValue(const wchar_t* name, const wchar_t* value) {
    if (!name) return;
    const CString pair = CString(name) + L"=" + CString(value);
    const CString old = GetQueryValue(name);
    if (old.IsEmpty()) {
        SetQuery(pair, true);
        return;
    }
    // Whole pairs only: "xk=1" is no pair of "k" even though it ends in "k=1".
    const CString oldPair = CString(name) + L"=" + old;
    CString rebuilt;
    bool first = true;
    for (const CString& piece : QueryPieces(m_query)) {
        if (!first) rebuilt += L'&';
        rebuilt += piece == oldPair ? pair : piece;
        first = false;
    }
    m_query = rebuilt;
}
