// The multiply against a frame-by-frame reference, with both kernels, for
// lengths around the vector widths, apart and in place.
#include "ringmod/multiply_by_carrier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvane::ringmod {
namespace {

TEST(MultiplyByCarrier, MatchesTheProductOfEveryFrame) {
  using Kernel = void (*)(const float*, float*, const float*, int);
  // Both kernels are called through one pointer type, so every length and both buffer layouts run
  // against each of them.
  const std::pair<const char*, Kernel> kernels[] = {{"widest", MultiplyByCarrier},
                                                    {"portable", MultiplyByCarrierPortable}};
  for (const auto& [name, kernel] : kernels) {
    for (int count : {0, 1, 3, 4, 7, 8, 15, 16, 17, 24, 31, 33, 256}) {
      for (bool inPlace : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << name << ", " << count << " frames" << (inPlace ? ", in place" : ""));
        // One frame more than the kernel is told about, so a write past the end lands in owned
        // memory and can be detected. With count 0 the buffers still hold that one element.
        std::vector<float> in(static_cast<size_t>(count) + 1);
        std::vector<float> carrier(in.size());
        for (size_t k = 0; k < in.size(); ++k) {
          in[k] = static_cast<float>(std::sin(0.3 * static_cast<double>(k)) + 0.25);
          carrier[k] = static_cast<float>(std::cos(0.11 * static_cast<double>(k)));
        }
        std::vector<float> out(in.size(), 7.0f);
        // In place the kernel overwrites its input, so the expected products must come from a copy
        // taken before the call.
        const std::vector<float> original = in;
        float* target = inPlace ? in.data() : out.data();
        kernel(in.data(), target, carrier.data(), count);
        for (int k = 0; k < count; ++k) {
          // Exact equality is fair here: one float multiplication has one correctly rounded
          // result, whether done singly or in a vector.
          ASSERT_EQ(target[k], original[static_cast<size_t>(k)] * carrier[static_cast<size_t>(k)])
              << k;
        }
        // The frame after the last is left alone.
        EXPECT_EQ(target[static_cast<size_t>(count)],
                  inPlace ? original[static_cast<size_t>(count)] : 7.0f);
      }
    }
  }
}

}  // namespace
}  // namespace orvane::ringmod
