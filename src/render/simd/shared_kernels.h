// Kernels that one processor tier borrows from another (only called where the processor has the
// lender's features).
#pragma once

#include <cstdint>

namespace orvane::render {

// SSE2: writes the pixel (r, g, b, a) count times.
void Sse2Fill(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int count);
// SSE4.1: lerps count pixels toward (r, g, b, 255) by one alpha (1...254).
void Sse41BlendLineStraight(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, unsigned alpha,
                            int count);

}  // namespace orvane::render
