#pragma once
#include <string>

// The outcome of one request as a window sees it. Made with new by a parser, posted as the
// lParam of the notification and deleted by the window that handles it last.
struct RequestResult {
    int code = 0;          // 0 success; 1 when the exchange failed or the answer was unreadable
    std::string message;   // GBK: the transport's failure text or the service's "message"
};
