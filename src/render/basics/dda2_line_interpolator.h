// Integer stepping from one value to another in `count` equal steps, exact at both ends: the
// remainder of the division is spread over the steps Bresenham-style.
#pragma once

namespace orvane::render {

class Dda2LineInterpolator {
 public:
  Dda2LineInterpolator() = default;
  Dda2LineInterpolator(int from, int to, int count)
      : cnt(count <= 0 ? 1 : count),
        lft((to - from) / cnt),
        rem((to - from) % cnt),
        mod(rem),
        y(from) {
    if (mod <= 0) {
      mod += cnt;
      rem += cnt;
      lft--;
    }
    mod -= cnt;
  }

  void operator++() {
    mod += rem;
    y += lft;
    if (mod > 0) {
      mod -= cnt;
      y++;
    }
  }
  int Y() const { return y; }

  int cnt = 1;
  int lft = 0;
  int rem = 0;
  int mod = 0;
  int y = 0;
};

}  // namespace orvane::render
