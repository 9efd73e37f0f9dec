// How the HTTP read loop grows the answer: what it allocates for honest, false and
// impossible Content-Lengths, and for answers that arrive in many small pieces. The array
// allocations of the whole program are watched while a case runs (array_allocations.h).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttp.h"
#include "array_allocations.h"
#include "buffer/Buf.h"
#include "http/HttpReq.h"

namespace {

std::string Text(const CBuf& buf)
{
    return buf.GetDataLen() ? std::string(buf.GetBuffer(), buf.GetDataLen()) : std::string();
}

// A byte pattern that shows a lost, doubled or reordered piece.
std::string Pattern(size_t length)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i)
        s[i] = static_cast<char>((i * 31 + i / 251 + i / 65521) & 0xFF);
    return s;
}

constexpr size_t MiB = 1024 * 1024;

TEST(HttpAnswerMemory, ProbeSeesTheBuffersArrays)
{
    ArrayAllocationWatch watch;
    CBuf buf;
    ASSERT_TRUE(buf.AllotBuffer(static_cast<int>(MiB)));
    EXPECT_GE(watch.Largest(), MiB);
}

TEST(HttpAnswerMemory, GrowthFollowsWhatArrivesNotWhatIsAnnounced)
{
    struct Case {
        const char* name;
        long long announced; // Content-Length sent; -1: chunked in pieces of 1..997 bytes
        size_t sent;         // bytes the server sends before it ends or closes
        bool complete;       // the exchange succeeds with the whole body
        size_t largestLimit; // the largest array allocated while receiving
        size_t totalLimit;   // all arrays allocated while receiving
    };
    const size_t honest = 3 * MiB + 17;
    const Case cases[] = {
        // One buffer of the announced size, taken once a fair part of it has arrived.
        {"honest length", static_cast<long long>(honest), honest, true, honest + 4096 + 6, 3 * honest},
        // Copies stay linear in the answer, not one whole copy per piece.
        {"chunked in small pieces", -1, honest, true, 2 * honest + 64 * 1024, 4 * honest},
        // A false length claims no more than a few times what came.
        {"false huge length", 2000000000LL, MiB, false, 4 * MiB, 8 * MiB},
        // Past what an int size holds: refused at the first piece, nothing kept.
        {"length past the buffer's sizes", 3000000000LL, 8 * MiB, false, MiB, 2 * MiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = Pattern(c.sent);
        CLoopbackHttp http;
        http.server.Post("/answer", [&](const httplib::Request&, httplib::Response& res) {
            if (c.announced < 0) {
                res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
                    for (size_t at = 0, piece = 1; at < body.size(); at += piece, piece = piece % 997 + 1)
                        sink.write(body.data() + at, std::min(piece, body.size() - at));
                    sink.done();
                    return true;
                });
                return;
            }
            res.set_content_provider(static_cast<size_t>(c.announced), "application/octet-stream",
                                     [&](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= body.size())
                                             return false; // closes the connection short of the length
                                         return sink.write(body.data() + offset, std::min<size_t>(64 * 1024, body.size() - offset));
                                     });
        });
        http.Start();

        CHttpReq req;
        CBuf answer;
        ASSERT_TRUE(answer.WriteBuf("head-", 5));
        ASSERT_TRUE(req.Connect(http.Url("/answer").c_str(), true));
        bool ok = false;
        size_t largest = 0;
        size_t total = 0;
        {
            ArrayAllocationWatch watch;
            ok = req.SendRequest(nullptr, "a=1", 3, answer);
            largest = watch.Largest();
            total = watch.Total();
        }
        EXPECT_EQ(ok, c.complete);
        EXPECT_LE(largest, c.largestLimit);
        EXPECT_LE(total, c.totalLimit);
        if (c.complete) {
            EXPECT_TRUE(Text(answer) == "head-" + body) << "the answer differs from what was sent";
        } else if (c.announced > INT_MAX) {
            EXPECT_TRUE(Text(answer) == "head-") << "the buffer keeps " << answer.GetDataLen() << " bytes, not 5";
        }
    }
}

} // namespace
