/*
 * Holds a byte sequence in one heap block and tracks the used length apart from the capacity.
 * Appending, assigning and copying get their memory through ReSize, which carries the used bytes
 * into a new block and frees the old one after the allocation has succeeded. A failed growth
 * therefore leaves the contents as they were.
 */
#include "Buf.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
constexpr int kMinStep = 1;
constexpr int kMaxStep = 4096;
constexpr int kMinAllot = 1024;
}  // namespace

CBuf::CBuf(int growStep) : m_growStep(growStep) {}

CBuf::CBuf(const CBuf& other) : m_growStep(other.m_growStep) {
    if (other.m_dataLen >= 1 && other.m_buffer && ReSize(other.m_dataLen)) {
        std::memcpy(m_buffer, other.m_buffer, static_cast<size_t>(other.m_dataLen));
        m_dataLen = other.m_dataLen;
    }
}

CBuf::~CBuf() { FreeMem(); }

CBuf& CBuf::operator=(const CBuf& other) {
    if (this == &other) return *this;
    FreeMem();
    // FreeMem does not touch the length; left nonzero, it would make WriteBuf append behind bytes
    // that are gone.
    m_dataLen = 0;
    WriteBuf(other.m_buffer, other.m_dataLen);  // does nothing for an empty source
    return *this;
}

bool CBuf::operator==(const CBuf& other) const {
    if (m_dataLen != other.m_dataLen) return false;
    return m_dataLen == 0 || std::memcmp(m_buffer, other.m_buffer, static_cast<size_t>(m_dataLen)) == 0;
}

bool CBuf::AllotBuffer(int size) {
    const int needed = size > kMinAllot ? size : kMinAllot;
    if (m_capacity >= needed) return true;
    if (!ReSize(needed)) return false;
    // ReSize has carried the old bytes over; resetting the length is what drops them. The early
    // return above keeps them.
    m_dataLen = 0;
    return true;
}

bool CBuf::WriteBuf(const void* data, int length) {
    if (!data || length < 1) return false;
    // Compared by subtraction, because the sum itself could overflow.
    if (length > INT_MAX - m_dataLen) return false;  // the total would not fit the length field
    // The bytes may come from this buffer itself, which growing frees: keep their offset.
    const auto* source = static_cast<const char*>(data);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(source);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(m_buffer);
    const bool own = m_buffer && at >= begin && at < begin + static_cast<std::uintptr_t>(m_capacity);
    const std::uintptr_t offset = at - begin;
    if (m_dataLen + length > m_capacity && !ReSize(m_dataLen + length)) return false;
    if (own) source = m_buffer + offset;
    // A source inside this buffer may overlap the target, hence memmove.
    std::memmove(m_buffer + m_dataLen, source, static_cast<size_t>(length));
    m_dataLen += length;
    return true;
}

void CBuf::ClearData(bool freeMemory) {
    m_dataLen = 0;
    if (freeMemory) FreeMem();
}

bool CBuf::ReSize(int size) {
    if (size <= 0) return false;
    if (m_growStep < kMinStep) m_growStep = kMinStep;
    if (m_growStep > kMaxStep) m_growStep = kMaxStep;
    // Rounds up to a whole step in 64 bits, since the sum can pass INT_MAX: 1025 bytes with step
    // 1024 give 2048.
    const long long rounded = (static_cast<long long>(size) + m_growStep - 1) / m_growStep * m_growStep;
    if (rounded > INT_MAX) return false;
    char* grown = new (std::nothrow) char[static_cast<size_t>(rounded)];
    if (!grown) return false;
    if (m_buffer && m_dataLen > 0) std::memcpy(grown, m_buffer, static_cast<size_t>(m_dataLen));
    delete[] m_buffer;
    m_buffer = grown;
    m_capacity = static_cast<int>(rounded);
    return true;
}

void CBuf::FreeMem() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}
