// The risk-rule model over what the server sends: the variety tree of an answer of code 71
// (through the session object's parser), a rule's stored variety codes selected in it and
// shown as text, its times of day on the pickers, and a list entry's text.
#include "answer_input.h"
#include "api/ViewData.h"
#include "pages/risk/RiskRuleModel.h"

namespace {

class DroppingReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DroppingReceiver windows[WND_SLOT_COUNT];
    FuzzedDataProvider input(data, size);
    const std::string codes = input.ConsumeRandomLengthString(64);
    const std::string start = input.ConsumeRandomLengthString(16);
    const std::string end = input.ConsumeRandomLengthString(16);
    const std::string varietyAnswer = input.ConsumeRemainingBytesAsString();

    CViewData view;
    view.SetSessionKey(fuzz::kSessionKey);
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(E_WindowSlot(slot)).Register(&windows[slot]);
    view.OnResponse(true, L"", CCodeFile::AESEncrypt(varietyAnswer.c_str(), fuzz::kSessionKey).c_str(),
                    REQ_RISK_QUERY_VARIETYS);
    std::vector<VarietyGroup> groups;
    {
        auto lock = view.LockCache();
        groups = view.m_varieties;
    }
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(E_WindowSlot(slot)).Unregister(&windows[slot]);

    const std::string stored = risk::StoredVarietyCodes(codes);
    risk::SelectVarieties(groups, stored);
    risk::SelectionOf(groups, ',');
    risk::VarietyTextOf(groups, stored);
    bool valid = false;
    const CTime from = risk::PickerTimeOf(start, &valid);
    const CTime to = risk::PickerTimeOf(end, &valid);
    risk::RuleTimeText(from);
    risk::TimeWindowPrefix(from, to);
    RiskRuleItem rule;
    rule.name = start;
    rule.remark = codes;
    risk::RuleListText(rule);
    return 0;
}
