// The navigation trees as the console builds them after login: an answer of code 6 (groups),
// 73 (report groups) or 39/48/57 (fee, margin and exchange-rate templates) goes through the
// session object's parser, its notification through the event loop to the real navigation
// view, which rebuilds its tree. Offscreen Qt, one application and view for the process.
#include <cstdlib>

#include "answer_input.h"
#include "api/ViewData.h"
#include "shell/DesklorApp.h"
#include "shell/LeftView.h"
#include "uitestkit.h"

namespace {

const int kTreeCodes[] = {REQ_USER_QUERY_GROUPS, REQ_REPORT_QUERY_GROUPS, REQ_FEE_QUERY_TEMPLATES,
                          REQ_MARGIN_QUERY_TEMPLATES, REQ_RATE_QUERY_TEMPLATES};

struct Console {
    Console()
    {
        ui::test::InitTestApplication();
        app.CreateDocument();
        TheViewData()->SetSessionKey(fuzz::kSessionKey);
        frame.CreateEx(0, nullptr, L"fuzz", WS_OVERLAPPED, CRect(0, 0, 600, 400), nullptr, 0);
        left.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), &frame, 1);
        left.RebuildSections();  // the trees exist from here on
        ui::test::Pump();
    }
    CDesklorApp app;
    CFrameWnd frame;
    CLeftView left;
};

}  // namespace

// Font configuration keeps caches for the life of the process that the leak checker cannot
// see as reachable; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Console* console = new Console;  // lives as long as the process, never torn down
    const fuzz::AnswerInput answer = fuzz::ReadAnswerInput(data, size, 0, int(std::size(kTreeCodes)) - 1);
    TheViewData()->OnResponse(answer.ok, L"", answer.wire.c_str(), kTreeCodes[answer.code]);
    ui::test::Pump();
    (void)console;
    return 0;
}
