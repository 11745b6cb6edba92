/*
 * Builds small paths in PathBase and compares the commands and coordinates that come back,
 * directly or through ConvTransform. Capture drains a vertex source into a list. The read position
 * lives in the path itself, so a NextVertex after Capture meets the end until Rewind moves it
 * back.
 */
#include "render/path/path_storage.h"

#include <gtest/gtest.h>

#include "render/conv/conv_transform.h"
#include "vertex_capture.h"

namespace orvane::render {
namespace {

using testing::Capture;

TEST(PathBase, EndPolyNeedsAVertexBeforeIt) {
  PathBase path;
  path.EndPoly(FlagClose);
  EXPECT_EQ(path.TotalVertices(), 0u);
  EXPECT_EQ(path.LastCommand(), CmdStop);

  path.MoveTo(1, 2);
  path.LineTo(3, 4);
  path.ClosePolygon();
  path.ClosePolygon();  // right after another end: nothing
  path.EndPoly(FlagCCW);
  // MoveTo, LineTo and the first ClosePolygon make three. The two later end commands add nothing,
  // so the last command keeps FlagClose and never gains FlagCCW.
  ASSERT_EQ(path.TotalVertices(), 3u);
  EXPECT_EQ(path.LastCommand(), CmdEndPoly | FlagClose);
}

TEST(PathBase, ReadsBackInOrderAndStopsPastTheEnd) {
  PathBase path;
  path.MoveTo(1, 2);
  path.Curve3(3, 4, 5, 6);
  path.LineTo(7, 8);
  auto vs = Capture(path);
  ASSERT_EQ(vs.size(), 4u);
  const PathCommand cmds[] = {CmdMoveTo, CmdCurve3, CmdCurve3, CmdLineTo};
  for (size_t i = 0; i < vs.size(); ++i) {
    EXPECT_EQ(vs[i].cmd, cmds[i]);
    EXPECT_EQ(vs[i].x, 1.0 + 2 * i);
    EXPECT_EQ(vs[i].y, 2.0 + 2 * i);
  }
  double x = -1, y = -1;
  EXPECT_EQ(path.NextVertex(&x, &y), CmdStop);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  // Rewind takes a vertex index.
  path.Rewind(3);
  EXPECT_EQ(path.NextVertex(&x, &y), CmdLineTo);
  EXPECT_EQ(x, 7);

  path.RemoveAll();
  EXPECT_EQ(path.TotalVertices(), 0u);
  EXPECT_EQ(path.iterator, 0u);
}

TEST(ConvTransform, MovesVerticesOnly) {
  PathBase path;
  path.MoveTo(1, 1);
  path.LineTo(2, 3);
  path.ClosePolygon();
  // Scaling applies first: (1,1) becomes (2,3), then (12,23). The opposite order would give
  // (22,63).
  TransAffine m = TransAffine::Scaling(2, 3);
  m.Multiply(TransAffine::Translation(10, 20));
  ConvTransform conv(&path, &m);
  auto vs = Capture(conv);
  ASSERT_EQ(vs.size(), 3u);
  EXPECT_EQ(vs[0].x, 12);
  EXPECT_EQ(vs[0].y, 23);
  EXPECT_EQ(vs[1].x, 14);
  EXPECT_EQ(vs[1].y, 29);
  EXPECT_EQ(vs[2].cmd, CmdEndPoly | FlagClose);
  EXPECT_EQ(vs[2].x, 0);
  EXPECT_EQ(vs[2].y, 0);
}

}  // namespace
}  // namespace orvane::render
