#pragma once
// GoogleTest glue for the window tests (header only: include it from test programs).
#include <gtest/gtest.h>

#include "uitestkit.h"

namespace ui::test {

// A modal script whose failures fail the running test.
class GTestModalScript : public ModalScript {
public:
    explicit GTestModalScript(int watchdogMilliseconds = 3000)
        : ModalScript([](const std::string& message) { ADD_FAILURE() << message; }, watchdogMilliseconds) {}
};

// Modal windows opened without a script of the test's own fail the running test too.
inline const bool kFallbackReportsToGTest =
    (SetFallbackFailureSink([](const std::string& message) { ADD_FAILURE() << "no script for " << message; }), true);

}  // namespace ui::test
