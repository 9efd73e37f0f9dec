// The risk-rule model over what the server sends: the variety tree of an answer of code 71
// (through the session object's parser), a rule's stored variety codes selected in it and
// shown as text, its times of day on the pickers, and a list entry's text.
#include "fuzz_session.h"
#include "pages/risk/RiskRuleModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string codes = input.ConsumeRandomLengthString(64);
    const std::string start = input.ConsumeRandomLengthString(16);
    const std::string end = input.ConsumeRandomLengthString(16);
    const std::string varietyAnswer = input.ConsumeRemainingBytesAsString();

    std::vector<VarietyGroup> groups;
    {
        fuzz::SessionWithWindows<> session;
        CViewData& view = session.view;
        view.OnResponse(true, L"", CCodeFile::AESEncrypt(varietyAnswer.c_str(), fuzz::kSessionKey).c_str(),
                        REQ_RISK_QUERY_VARIETYS);
        auto lock = view.LockCache();
        groups = view.m_varieties;
    }

    const std::string stored = risk::StoredVarietyCodes(codes);
    risk::SelectVarieties(groups, stored);
    risk::SelectionOf(groups, ',');
    risk::VarietyTextOf(groups, stored);
    bool valid = false;
    const CTime from = risk::PickerTimeOf(start, &valid);
    const CTime to = risk::PickerTimeOf(end, &valid);
    risk::RuleTimeText(from);
    risk::RuleTimeText(to);
    risk::TimeWindowPrefix(start, end);
    RiskRuleItem rule;
    rule.name = start;
    rule.remark = codes;
    risk::RuleListText(rule);
    return 0;
}
