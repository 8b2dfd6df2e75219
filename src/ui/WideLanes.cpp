/*
 * Decides whether the AVX2 loops may run, from a processor check made once and a process-wide
 * count of live `Off`s.
 */
#include "ui/WideLanes.h"

#include <atomic>

namespace velmora::WideLanes {

namespace {

bool processorHasThem() {
#if defined(VELMORA_WIDE_LANES)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

/// How many `Off`s live.
std::atomic<int> turnedOff{0};

} // namespace

bool available() {
    static const bool has = processorHasThem();
    return has && turnedOff.load(std::memory_order_relaxed) == 0;
}

Off::Off() {
    // Counting lets `Off`s overlap: with two alive, destroying one leaves 1, so `available()`
    // stays false.
    turnedOff.fetch_add(1, std::memory_order_relaxed);
}

Off::~Off() {
    turnedOff.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace velmora::WideLanes
