// The ring modulator editor's panel colour: the dial strip is composited over it, the title is
// written in it and the background grain varies around it.
#pragma once

namespace orvane::ringmod {

inline constexpr int panelRed = 141;
inline constexpr int panelGreen = 132;
inline constexpr int panelBlue = 112;

}  // namespace orvane::ringmod
