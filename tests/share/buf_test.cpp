// CBuf: growth to the needed length rounded up to the step, the data kept across growth,
// and the copy, assignment and clearing contracts.
#include <gtest/gtest.h>

#include <string>

#include "buffer/Buf.h"

namespace {

std::string Data(const CBuf& buf) { return buf.GetDataLen() ? std::string(buf.GetBuffer(), buf.GetDataLen()) : std::string(); }

// The capacity is private; AllotBuffer shows it from outside: it keeps the data while the
// capacity suffices and drops it when it must reallocate. True when the capacity is
// exactly `capacity` (at least 1024). Leaves the buffer emptied.
bool HasCapacity(CBuf& buf, int capacity) {
    const unsigned before = buf.GetDataLen();
    if (!buf.AllotBuffer(capacity) || buf.GetDataLen() != before) return false;
    return buf.AllotBuffer(capacity + 1) && buf.GetDataLen() == 0;
}

}  // namespace

TEST(CBufGrowth, GrowsToTheNeededLengthRoundedUpToTheStep) {
    struct Case {
        int step;         // as given to the constructor
        int firstWrite;   // bytes
        int secondWrite;  // bytes
        int capacity;     // after both writes
    };
    const Case cases[] = {
        {1024, 1, 1024, 2048},   // 1 byte allocates 1024; 1024 more grow to 2048
        {1024, 1024, 1, 2048},
        {1024, 3000, 100, 4096},
        {0, 1500, 1, 1501},       // step clamped to 1: exactly the needed length
        {-5, 1500, 1, 1501},
        {100000, 1, 1, 4096},     // step clamped to 4096
        {100000, 4096, 1, 8192},
        {1000, 1001, 999, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", writes " << c.firstWrite << "+" << c.secondWrite);
        CBuf buf(c.step);
        EXPECT_EQ(buf.GetBuffer(), nullptr) << "nothing allocated before the first write";
        const std::string first(static_cast<size_t>(c.firstWrite), 'a');
        const std::string second(static_cast<size_t>(c.secondWrite), 'b');
        ASSERT_TRUE(buf.WriteBuf(first.data(), c.firstWrite));
        ASSERT_TRUE(buf.WriteBuf(second.data(), c.secondWrite));
        EXPECT_EQ(Data(buf), first + second) << "growth keeps what was written";
        EXPECT_TRUE(HasCapacity(buf, c.capacity));
    }
}

TEST(CBufGrowth, ManySmallWritesKeepEveryByte) {
    CBuf buf(7);
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        const char byte = static_cast<char>(i * 13);
        ASSERT_TRUE(buf.WriteBuf(&byte, 1));
        expected += byte;
    }
    EXPECT_EQ(Data(buf), expected);
}

TEST(CBufWrite, CopiesFromItsOwnBytesWhenItMustGrow) {
    CBuf buf(1);
    ASSERT_TRUE(buf.WriteBuf("abcd", 4));
    ASSERT_TRUE(buf.WriteBuf(buf.GetBuffer(), 4));  // the growth frees the bytes being copied
    EXPECT_EQ(Data(buf), "abcdabcd");
    ASSERT_TRUE(buf.WriteBuf(buf.GetBuffer() + 2, 6));
    EXPECT_EQ(Data(buf), "abcdabcdcdabcd");

    CBuf roomy;
    ASSERT_TRUE(roomy.WriteBuf("xyz", 3));
    ASSERT_TRUE(roomy.WriteBuf(roomy.GetBuffer() + 1, 2));  // fits: no growth
    EXPECT_EQ(Data(roomy), "xyzyz");
}

TEST(CBufWrite, RefusesNullDataAndNonPositiveLengths) {
    CBuf buf;
    EXPECT_FALSE(buf.WriteBuf(nullptr, 5));
    EXPECT_FALSE(buf.WriteBuf("x", 0));
    EXPECT_FALSE(buf.WriteBuf("x", -1));
    EXPECT_EQ(buf.GetDataLen(), 0u);
    EXPECT_EQ(buf.GetBuffer(), nullptr);
}

TEST(CBufAllot, AllocatesAtLeast1024AndKeepsDataWhenItFits) {
    CBuf empty;
    ASSERT_TRUE(empty.AllotBuffer(10));
    EXPECT_NE(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetDataLen(), 0u);

    CBuf full;
    ASSERT_TRUE(full.WriteBuf("12345", 5));  // capacity 1024
    ASSERT_TRUE(full.AllotBuffer(10));
    EXPECT_EQ(Data(full), "12345") << "enough room: nothing changes";
    ASSERT_TRUE(full.AllotBuffer(5000));
    EXPECT_EQ(full.GetDataLen(), 0u) << "a new allocation starts empty";
}

TEST(CBufClear, KeepsOrReleasesTheAllocation) {
    CBuf buf;
    ASSERT_TRUE(buf.WriteBuf("abc", 3));
    char* const memory = buf.GetBuffer();
    buf.ClearData(false);
    EXPECT_EQ(buf.GetDataLen(), 0u);
    EXPECT_EQ(buf.GetBuffer(), memory);
    ASSERT_TRUE(buf.WriteBuf("q", 1));
    EXPECT_EQ(buf.GetBuffer(), memory) << "the kept allocation is used again";

    ASSERT_TRUE(buf.WriteBuf("abc", 3));
    buf.ClearData(true);
    EXPECT_EQ(buf.GetDataLen(), 0u);
    EXPECT_EQ(buf.GetBuffer(), nullptr);
    ASSERT_TRUE(buf.WriteBuf("z", 1));
    EXPECT_EQ(Data(buf), "z");
}

TEST(CBufCopy, CopiesDataButNotCapacity) {
    CBuf source(1);
    ASSERT_TRUE(source.WriteBuf("hello", 5));
    CBuf copy(source);
    EXPECT_EQ(Data(copy), "hello");
    EXPECT_NE(copy.GetBuffer(), source.GetBuffer());
    EXPECT_TRUE(copy == source);

    const CBuf emptySource;
    CBuf emptyCopy(emptySource);
    EXPECT_EQ(emptyCopy.GetBuffer(), nullptr);

    // Assignment keeps the target's own step.
    CBuf target(4096);
    ASSERT_TRUE(target.WriteBuf("old text", 8));
    target = source;
    EXPECT_EQ(Data(target), "hello");
    EXPECT_TRUE(HasCapacity(target, 4096));

    CBuf full;
    ASSERT_TRUE(full.WriteBuf("data", 4));
    full = CBuf();
    EXPECT_EQ(full.GetDataLen(), 0u);
    EXPECT_EQ(full.GetBuffer(), nullptr) << "an empty source leaves no allocation";

    CBuf self;
    ASSERT_TRUE(self.WriteBuf("me", 2));
    CBuf& alias = self;
    self = alias;
    EXPECT_EQ(Data(self), "me");
}

TEST(CBufCompare, ComparesDataOnly) {
    CBuf a(1), b(4096), c;
    EXPECT_TRUE(a == b) << "two empty buffers are equal";
    ASSERT_TRUE(a.WriteBuf("xy", 2));
    ASSERT_TRUE(b.WriteBuf("xy", 2));
    ASSERT_TRUE(c.WriteBuf("xz", 2));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    ASSERT_TRUE(b.WriteBuf("!", 1));
    EXPECT_FALSE(a == b);
}
