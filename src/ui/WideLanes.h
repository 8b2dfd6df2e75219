#pragma once

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) &&                             \
    (defined(__GNUC__) || defined(__clang__))
/// The 256-bit loops are built (x86, GCC or Clang): each is a function of
/// its own compiled for AVX2 (`VELMORA_WIDE_FUNCTION`), called only where
/// `available()`; the rest of the program keeps to the base instructions.
#define VELMORA_WIDE_LANES 1
#define VELMORA_WIDE_FUNCTION __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace velmora::WideLanes {

/// True where the processor has 256-bit integer lanes (AVX2) and the pixel
/// loops that use them are not turned off (`Off`). The loops that have such
/// a form (the backdrop's enlarging, the grid's picture filter) work twice
/// the pixels per step with it and give the same pixels as their 128-bit
/// form, which serves every other processor.
bool available();

/// Turns the 256-bit loops off while it lives, on every thread, so that
/// their 128-bit form can be checked on a processor that has both.
class Off {
public:
    Off();
    ~Off();
    Off(const Off&) = delete;
    Off& operator=(const Off&) = delete;
};

} // namespace velmora::WideLanes
