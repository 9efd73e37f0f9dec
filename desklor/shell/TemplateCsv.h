#pragma once
// The fee and margin template CSV files: export of the rows a template page shows and import
// of a hand-made or exported file as the upload text of a new template. Files are GBK, one
// record a line, eight fields separated by "," (no quoting); a rate that is exactly 0 is an
// empty field; the charge mode is "相对" (1) or "绝对" (2).
#include <string>
#include <vector>

#include "api/Records.h"
#include "api/families/TemplateTree.h"
#include "cstring.h"

// The texts and calls that tell the fee and margin twins apart.
struct TemplateCsvTexts {
    const wchar_t* titles[8];
    const wchar_t* importTitle;    // "导入手续费"
    const wchar_t* importConfirm;  // "导入手续费模板\n"
    const wchar_t* namePrefix;     // "手续费 "
    const wchar_t* importFilter;
    const wchar_t* exportDone;     // "手续费导出成功."
    const wchar_t* exportFailed;
};
const TemplateCsvTexts& TemplateCsvTextsOf(E_TemplateKind family);

// Header and one line per row, each ending "\n" (wide text, written as GBK).
CString FormatTemplateCsv(E_TemplateKind family, const std::vector<TemplateRateRow>& rows);

enum class TemplateCsvRead {
    Ok,         // uploadText holds the records (may be empty: a header-only file)
    OpenFailed,
    BadFormat,  // the header or a data line has not eight fields
};
// Reads a file as the import does: blank lines skipped, the first line the header (exactly
// eight fields), then "market,code,currency,r1,r2,r3,r4,mode" records joined by "|" (GBK).
TemplateCsvRead ReadTemplateCsv(const CString& path, std::string& uploadText);

// The template name an import takes from a file name (without folder): the text before the
// first ".", less the family's prefix when more follows it. False when there is no "." after
// the first character (the name is then the whole file name).
bool TemplateNameFromFile(const CString& fileName, E_TemplateKind family, CString& name);
