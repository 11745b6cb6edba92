// The stroke converter: the outline of a stroke along the contours of a source.
#pragma once

#include "render/conv/conv_adaptor_vcgen.h"
#include "render/vcgen/vcgen_stroke.h"

namespace orvane::render {

class ConvStroke : public ConvAdaptorVCGen {
 public:
  explicit ConvStroke(VertexSource* src) : ConvAdaptorVCGen(src, &strokeGen) {}
  ConvStroke(const ConvStroke&) = delete;
  ConvStroke& operator=(const ConvStroke&) = delete;

  // The full stroke width; the stroker keeps half of it.
  void SetWidth(double w) { strokeGen.stroker.SetWidth(w / 2); }
  double Width() const { return strokeGen.stroker.Width() * 2; }
  void SetLineCap(int cap) { strokeGen.stroker.SetLineCap(cap); }
  void SetLineJoin(int join) { strokeGen.stroker.SetLineJoin(join); }
  void SetInnerJoin(int join) { strokeGen.stroker.SetInnerJoin(join); }
  void SetMiterLimit(double limit) { strokeGen.stroker.SetMiterLimit(limit); }
  void SetInnerMiterLimit(double limit) { strokeGen.stroker.SetInnerMiterLimit(limit); }
  void SetApproximationScale(double s) { strokeGen.stroker.SetApproximationScale(s); }

  VCGenStroke strokeGen;
};

}  // namespace orvane::render
