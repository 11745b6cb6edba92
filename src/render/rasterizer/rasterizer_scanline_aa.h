// The anti-aliasing scanline rasteriser: contours given as vertex commands with double
// coordinates become per-pixel 8-bit coverage, one scanline at a time.
//
// Per pass: Reset (or ClipBox), SetFillingRule, any number of AddVertex, RewindScanlines, then
// SweepScanline until it returns false. A move-to after the cells were sorted starts a new,
// empty outline.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/basics/path_command.h"
#include "render/rasterizer/rasterizer_cells_aa.h"
#include "render/rasterizer/rasterizer_clipper.h"
#include "render/rasterizer/scanline_rasterizer.h"

namespace orvane::render {

class ScanlineU8;

enum FillingRule : uint32_t {
  FillNonZero = 0,
  FillEvenOdd = 1,
};

class RasterizerScanlineAA final : public ScanlineRasterizer {
 public:
  // Cell store limited to 256 blocks (1,048,576 cells).
  static constexpr uint32_t kCellBlockLimit = 256;

  // With the pass-through clipper (RasterizerSlNoClip).
  RasterizerScanlineAA();
  explicit RasterizerScanlineAA(std::unique_ptr<RasterizerClipper> clipper);

  // Empties the outline (status initial); memory is kept.
  void Reset();
  // Reset, then hands the box (in pixels) to the clipper.
  void ClipBox(double x1, double y1, double x2, double y2);

  void SetFillingRule(FillingRule rule) { fillingRule_ = rule; }
  FillingRule GetFillingRule() const { return fillingRule_; }
  // Whether a new contour and RewindScanlines close the open contour first (true by default).
  void SetAutoClose(bool autoClose) { autoClose_ = autoClose; }
  // Table from raw coverage 0...255 to output coverage; identity by default.
  void SetGamma(const std::array<uint8_t, 256>& gamma) { gamma_ = gamma; }
  const std::array<uint8_t, 256>& Gamma() const { return gamma_; }

  // Dispatches on cmd & 15: move-to, line-to for 2...7, else ClosePolygon if FlagClose is set.
  void AddVertex(PathCommand cmd, double x, double y);
  // A point with a coordinate that is not finite is dropped: the contour goes on from the point
  // before it.
  void MoveToD(double x, double y);
  void LineToD(double x, double y);
  void ClosePolygon();

  bool RewindScanlines() override;
  bool SweepScanline(Scanline& scanline) override;
  // The same sweep without virtual calls per cell.
  bool SweepScanline(ScanlineU8& scanline);

  // Coverage of an accumulated area value after the filling rule and the gamma table. The
  // area carries 2 x 8 fraction bits plus one; shifting by 9 leaves 8-bit coverage.
  unsigned CalculateAlpha(int64_t area) const {
    int64_t cover = area >> (kPolySubpixelShift + 1);
    if (cover < 0) cover = -cover;
    if (fillingRule_ == FillEvenOdd) {
      cover &= 511;
      if (cover > 256) cover = 512 - cover;
    }
    if (cover > 255) cover = 255;
    return gamma_[static_cast<size_t>(cover)];
  }

  int MinX() const override { return static_cast<int>(outline_.MinX()); }
  int MaxX() const override { return static_cast<int>(outline_.MaxX()); }
  int MinY() const { return static_cast<int>(outline_.MinY()); }
  int MaxY() const { return static_cast<int>(outline_.MaxY()); }
  const RasterizerCellsAASimple& Outline() const { return outline_; }

 private:
  template <class ScanlineT>
  bool sweep(ScanlineT& scanline);

  RasterizerCellsAASimple outline_;
  std::unique_ptr<RasterizerClipper> clipper_;
  std::array<uint8_t, 256> gamma_;
  FillingRule fillingRule_ = FillNonZero;
  bool autoClose_ = true;
  double startX_ = 0;  // pixels
  double startY_ = 0;
  uint32_t status_ = 0;  // 0 initial, 1 after move-to, 2 after line-to, 3 closed
  int64_t scanY_ = 0;
};

}  // namespace orvane::render
