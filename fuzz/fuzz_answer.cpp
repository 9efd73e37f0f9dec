// Every answer of the back-office server through the session object: decryption, the JSON
// reader, the GBK conversion of the tree and the parser of each request code, with every
// window slot taken so no parser returns early. Follow-up requests go nowhere (no gateway).
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::WorkFolder();  // a parser that writes files (the batch export) writes there
    const fuzz::AnswerInput answer = fuzz::ReadAnswerInput(data, size, 0, REQ_CODE_COUNT - 1);
    fuzz::SessionWithWindows<> session;
    session.view.OnResponse(answer.ok, L"", answer.wire.c_str(), answer.code);
    return 0;
}
