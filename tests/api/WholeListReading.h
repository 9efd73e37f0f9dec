#pragma once
// Everything the one-pass whole-list reader makes of a text, written out as one line, so two
// readings (whole and window by window) can be compared.
#include <algorithm>
#include <sstream>
#include <string>

#include "api/WholeList.h"

namespace wholelist {

inline std::string Cell(const jsonread::Scalar& value)
{
    using Kind = jsonread::Scalar::Kind;
    std::ostringstream out;
    out << static_cast<int>(value.kind) << ':';
    switch (value.kind) {
    case Kind::Bool: out << value.boolean; break;
    case Kind::Int: out << value.integer; break;
    case Kind::UInt: out << value.unsignedInteger; break;
    case Kind::Real: out << value.real; break;
    case Kind::Text: out << value.text; break;
    default: break;
    }
    return out.str();
}

inline std::string Head(const ListHead& head)
{
    std::ostringstream out;
    out << " code " << head.hasCode << '/' << head.code << " message " << head.hasMessage << '/' << head.message
        << " total " << static_cast<int>(head.totalKind) << '/' << head.totalInt << '/' << head.totalIsIntegral << '/'
        << head.totalIntegral << " tmpId " << head.tmpId << " list " << head.hasList << head.listIsNull
        << head.listIsArray;
    return out.str();
}

// The head and row count as an export walks the text, then the head and the rows ("id",
// "name") as the typed lists read them, with windows of `windowBytes`; a refusal, whether of
// the head or of a row, as the one outcome a caller sees. `windows` gets how many windows
// the list was read in.
inline std::string Reading(const std::string& json, size_t windowBytes, size_t& windows)
{
    const CPlainText text = CPlainText::Copy(json);
    std::ostringstream out;
    ListHead walked;
    ListHead skipped;
    if (ReadHead(text, walked, true, windowBytes))
        out << "walked rows " << walked.rows << Head(walked);
    else
        out << "walk refused";
    std::ostringstream rows;
    if (ReadHead(text, skipped, false, windowBytes) &&
        CRowReader({"id", "name"}).Read(text, skipped, [&](const CRow& row) {
            rows << ' ' << Cell(row[0]) << '|' << Cell(row[1]);
            return true;
        }))
        out << "; read" << Head(skipped) << " rows" << rows.str();
    else
        out << "; read refused";
    windows = std::max(walked.windows.size(), skipped.windows.size());
    return out.str();
}

}  // namespace wholelist
