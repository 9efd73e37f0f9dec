#include "NotifyTarget.h"

#include "api/RequestResult.h"

namespace {

PayloadDeleter DeleterOf(E_NotifyPayload kind)
{
    switch (kind) {
    case E_NotifyPayload::Result:
        return &DeletePayload<RequestResult>;
    case E_NotifyPayload::Text:
        return &DeleteArrayPayload<char>;
    case E_NotifyPayload::Integer:
        break;
    }
    return nullptr;
}

}  // namespace

CNotifyTarget::~CNotifyTarget()
{
    Leave();
}

void CNotifyTarget::Join(CWindowSlot& slot)
{
    Leave();
    m_hWnd = m_window.GetSafeHwnd();
    m_pSlot = &slot;
    slot.Register(this);
}

void CNotifyTarget::Leave()
{
    if (m_pSlot)
        m_pSlot->Unregister(this);
    m_pSlot = nullptr;
}

void CNotifyTarget::PostCommand(CNotification note)
{
    const PayloadDeleter deleter = DeleterOf(note.Kind());
    const WPARAM id = note.Id();
    // From here the message layer owns the payload: it reaches the window or is freed.
    ::PostMessage(m_hWnd, WM_COMMAND, id, note.Detach(), deleter);
}

CWnd* RegisteredWindow(const CWindowSlot& slot)
{
    auto* target = dynamic_cast<CNotifyTarget*>(slot.Window());
    return target ? &target->Window() : nullptr;
}

void DiscardNotification(WPARAM code, LPARAM lParam)
{
    const T_RequestRow* row = FindRequestRow(int(code));
    if (!row || lParam == 0)
        return;
    if (row->kind == E_NotifyKind::Result)
        delete reinterpret_cast<RequestResult*>(lParam);
    else if (row->kind == E_NotifyKind::Text && lParam != 1)
        delete[] reinterpret_cast<char*>(lParam);
}

bool IsNotificationFor(E_WindowSlot slot, WPARAM code)
{
    const T_RequestRow* row = code < WPARAM(REQ_CODE_COUNT) ? FindRequestRow(int(code)) : nullptr;
    if (!row)
        return false;
    for (E_WindowSlot receiver : row->receivers)
        if (receiver == slot)
            return true;
    return false;
}
