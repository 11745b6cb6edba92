/*
 * Describes the ring modulator as a product, with factory information and four editions that
 * differ in channel count and look, and hands it to the plug-in runtime. Building the product
 * registers nothing; that takes a call to Register, or to MustRegister, which panics on an error.
 */
#include "ringmod/product.h"

#include "base/fault.h"
#include "ringmod/edition.h"

#ifndef ORVANE_VENDOR_URL
#define ORVANE_VENDOR_URL "https://quenfel.example/ring-modulator"
#endif

namespace orvane::ringmod {

Error Product::Register() const {
  // Without classes, the factory information is not published either.
  if (Classes.empty()) return {};
  // The three fields go together: an empty e-mail replaces the default one.
  if (Factory != plugin::FactoryInfo{}) plugin::SetFactoryInfo(Factory);
  // The product's name goes in front of the cause; the factory information set above is not taken
  // back.
  if (Error err = plugin::RegisterClasses(Classes)) return Errorf("%s: %w", Name, err);
  return {};
}

void Product::MustRegister() const {
  if (Error err = Register()) base::Panic(err.Message());
}

Product RingModulatorProduct() {
  auto edition = [](const char* id, const char* name, int32_t channels, bool installer) {
    return std::make_shared<const Edition>(id, name, channels, installer);
  };
  return Product{
      .Name = "Ring Modulator",
      .Factory = {.Vendor = "Quenfel", .URL = ORVANE_VENDOR_URL, .Email = ""},
      .Classes = {edition("zelkora.ring-modulator.mono", "Ring Modulator Mono", 1, false),
                  edition("zelkora.ring-modulator.stereo", "Ring Modulator Stereo", 2, false),
                  edition("zelkora.ring-modulator.quad", "Ring Modulator Quad", 4, false),
                  edition("zelkora.ring-modulator.mono-2009", "Ring Modulator Mono (2009)", 1,
                          true)},
  };
}

}  // namespace orvane::ringmod
