/*
 * Unwraps an encrypted request by decoding the outer form and passing its one value to the cipher,
 * with `error` naming the layer that failed.
 */
#include "envelope.h"

#include "form_body.h"
#include "session_cipher.h"

namespace testserver {

bool openEnvelope(const std::string& wireBody, const SessionCipher& cipher, std::string& plainForm,
                  std::string& error)
{
    FormFields outer;
    if (!parseFormBody(wireBody, outer, error)) {
        error = "outer body: " + error;
        return false;
    }
    // An empty body parses to no fields, so the size is tested before outer[0] is read.
    if (outer.size() != 1 || outer[0].name != "d") {
        error = "outer body is not a single \"d=\" field";
        return false;
    }
    if (!cipher.open(outer[0].value, plainForm, error)) {
        error = "\"d\" value: " + error;
        return false;
    }
    return true;
}

}  // namespace testserver
