#pragma once
// Rows of ARGB8888 pixels blended onto ARGB8888 rows with the same arithmetic as SDL's software
// renderer uses for textures, so pictures the renderer composites itself look exactly as SDL would
// draw them.
#include <cstdint>

#include "engine/base/Types.h"

namespace eng::softblend {

// Source over destination by the source's alpha, no colour or alpha modulation: how SDL's renderer
// blits a texture, scaled or not (clear pixels skipped, opaque ones copied).
void alphaRow(const uint32_t* src, uint32_t* dst, int count);
// Source modulated by `mod` (colour and alpha), multiplied by its alpha, then blended over (or
// added to, saturating and keeping the destination's alpha) the destination: how SDL blits a
// modulated or added texture.
void modulatedRow(const uint32_t* src, uint32_t* dst, int count, const Color4B& mod, bool additive);

}  // namespace eng::softblend
