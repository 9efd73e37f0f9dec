#pragma once

#include <cmath>
#include <cstdint>

namespace testserver {

// A small deterministic generator (SplitMix64) for the data the server makes from its seed:
// the same seed gives the same accounts, rows and figures on every machine and run.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : m_state(seed) {}

    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. count-1 (0 when count is 0).
    int below(int count) { return count > 0 ? static_cast<int>(next() % static_cast<uint64_t>(count)) : 0; }
    double between(double low, double high) { return low + (high - low) * (next() >> 11) * (1.0 / 9007199254740992.0); }
    // A figure rounded to cents.
    double money(double low, double high) { return std::round(between(low, high) * 100.0) / 100.0; }
    bool chance(double probability) { return between(0, 1) < probability; }

private:
    uint64_t m_state;
};

}  // namespace testserver
