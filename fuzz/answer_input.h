#pragma once
// The input of the answer targets: one byte picks the request code, one byte how the answer
// arrives, the rest is the answer's JSON text (or, unsealed, the bytes on the wire).
//   flags bit 0: the exchange completed (ok); bit 1: seal the text under the session key
//   first, as the server does, so the parser sees the JSON itself.
#include <string>

#include "api/RequestCode.h"
#include "codec/CodeFile.h"
#include "fuzz_support.h"

namespace fuzz {

// The session key of every answer target (32 characters: key and initialisation vector).
constexpr const char* kSessionKey = "0123456789abcdef0123456789abcdef";

struct AnswerInput {
    int code = 0;
    bool ok = false;
    std::string wire;  // what reaches CViewData::OnResponse
};

inline AnswerInput ReadAnswerInput(const uint8_t* data, size_t size, int firstCode, int lastCode)
{
    FuzzedDataProvider input(data, size);
    AnswerInput answer;
    answer.code = input.ConsumeIntegralInRange<int>(firstCode, lastCode);
    const uint8_t flags = input.ConsumeIntegral<uint8_t>();
    answer.ok = flags & 1;
    std::string text = input.ConsumeRemainingBytesAsString();
    const bool sealed = (flags & 2) && answer.code != REQ_GATEWAY_PARAM_SAVE_KEY;
    answer.wire = sealed ? CCodeFile::AESEncrypt(text.c_str(), kSessionKey) : std::move(text);
    return answer;
}

}  // namespace fuzz
