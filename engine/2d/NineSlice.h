#pragma once
// Drawing a picture as nine pieces: the corners keep their size, the edges stretch one way and the
// middle both. The nine-slice sprite and the widgets' nine-slice pictures both draw through here.
//
// On an upright transform every seam between pieces, and the outer edges, are put on whole frame
// pixels before anything is drawn, and each piece is handed to the renderer as a rectangle of whole
// pixels: neighbouring pieces then share their edge exactly at any scale, so no row or column of
// pixels is left out between them (a seam through which what lies below shows) or drawn twice. The
// caps come out a whole number of pixels wide and high, within a pixel of their size in design
// units. Pieces only ever read their own part of the picture.
#include "engine/base/Types.h"

namespace eng {

class Renderer;
class Texture2D;

struct NineSlicePicture {
    Texture2D* texture = nullptr;
    Rect texRect;  // the picture in the texture's pixels, origin top-left
    Rect insets;   // within the picture, in its pixels: origin = left and top caps, size = the middle
};

// Draws `picture` over `dest` (node space, y up) through `transform` (node space to frame pixels).
// Caps are `insets` pixels divided by `contentScale` in design units; when `dest` is smaller than
// two caps, those caps shrink together. The flips mirror the whole drawing within `dest`.
void drawNineSlice(Renderer* renderer, const AffineTransform& transform, const NineSlicePicture& picture,
                   const Rect& dest, float contentScale, const Color4B& color, BlendMode blend, bool flipX = false,
                   bool flipY = false);

}  // namespace eng
