#pragma once
// What a window asked about and waits for: an answer that opens a dialog (a detail, funds,
// rights) acts on the object it was asked for, never on whatever is selected when it arrives.
// The window notes the object when it asks; when the answer's notification comes, Take
// compares the object the answer is about (CViewData::AnsweredSubject, which travelled with
// the request) and the window's current selection with it.
#include <map>

#include "api/ViewData.h"

class CAwaitedAnswers {
public:
    // The window asked `code` about `subject`; a later ask of the same code replaces it.
    void Await(E_RequestCode code, int subject) { m_awaited[code] = subject; }
    // True once, for the answer about the awaited subject while `selected` still is that
    // subject. An answer to an earlier ask leaves the wait as it is; an answer that finds the
    // selection moved on ends the wait with false, so nothing opens for another object.
    bool Take(const CViewData& viewData, E_RequestCode code, int selected)
    {
        const auto it = m_awaited.find(code);
        if (it == m_awaited.end() || viewData.AnsweredSubject(code) != it->second)
            return false;
        const bool stillSelected = selected == it->second;
        m_awaited.erase(it);
        return stillSelected;
    }

private:
    std::map<int, int> m_awaited;
};
