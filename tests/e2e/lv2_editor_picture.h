// The LV2 editor's picture as the X server shows it, and the picture the editor's own artwork
// gives for a frequency, for the tests that host the LV2 editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "golden_image.h"
#include "xvfb.h"

namespace orvane::lv2host {

// The RGBA picture of a window's top left width x height pixels (the editor's size by default).
ringmod::testing::Picture CaptureWindow(ui::testing::XClient& client, uint32_t window,
                                        int width = 0, int height = 0);

// The editor's picture at scale 1 for `hertz`, with its readout text.
std::vector<uint8_t> ExpectedEditorPicture(double hertz);

// How many R, G or B values of `shown` differ from `want` (all of them when the sizes differ).
size_t RgbDifferences(const ringmod::testing::Picture& shown, const std::vector<uint8_t>& want);

}  // namespace orvane::lv2host
