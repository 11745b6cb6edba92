// A point with double coordinates.
#pragma once

namespace orvane::render {

struct PointD {
  double X = 0;
  double Y = 0;
};

}  // namespace orvane::render
