// Every answer of the back-office server through the session object: decryption, the JSON
// reader, the GBK conversion of the tree and the parser of each request code, with every
// window slot taken so no parser returns early. Follow-up requests go nowhere (no gateway).
#include "answer_input.h"
#include "api/ViewData.h"

namespace {

class DroppingReceiver : public INotifyReceiver {
public:
    void PostCommand(CNotification) override {}  // the notification frees its payload
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();  // a parser that writes files (the batch export) writes there
    static DroppingReceiver windows[WND_SLOT_COUNT];
    const fuzz::AnswerInput answer = fuzz::ReadAnswerInput(data, size, 0, REQ_CODE_COUNT - 1);

    CViewData view;
    view.SetSessionKey(fuzz::kSessionKey);
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(E_WindowSlot(slot)).Register(&windows[slot]);
    view.OnResponse(answer.ok, L"", answer.wire.c_str(), answer.code);
    for (int slot = 0; slot < WND_SLOT_COUNT; ++slot)
        view.Slot(E_WindowSlot(slot)).Unregister(&windows[slot]);
    return 0;
}
