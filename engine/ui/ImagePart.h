#pragma once
// A picture that a widget draws as part of itself (a button's face, a bar, a slider's ball):
// from a file or a sprite frame, stretched to a rectangle, plainly or as a nine-slice with cap
// insets, optionally cut to a fraction of its width (bars).
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {
class Renderer;
class Texture2D;
}  // namespace eng

namespace eng::ui {

enum class TextureResType {
    LOCAL = 0,
    PLIST = 1
};

class ImagePart {
public:
    ImagePart();
    ~ImagePart();
    ImagePart(const ImagePart& other);
    ImagePart& operator=(const ImagePart& other);

    // An empty name clears the picture. False when the file or frame cannot be found (the part is
    // then empty and draws nothing).
    bool load(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void clear();
    bool empty() const { return m_texture == nullptr; }
    const std::string& getName() const { return m_name; }
    TextureResType getResType() const { return m_resType; }
    // The picture's size in design units (its pixels).
    Size getOriginalSize() const { return m_originalSize; }

    void setScale9Enabled(bool enabled) { m_scale9 = enabled; }
    bool isScale9Enabled() const { return m_scale9; }
    // The stretchable middle in the picture's pixels; an empty rectangle means the middle third.
    void setCapInsets(const Rect& insets) { m_capInsets = insets; }
    const Rect& getCapInsets() const { return m_capInsets; }

    // Draws into `dest` (node space, y up). `fraction` < 1 draws only that part of the width, from
    // the left, or from the right when `fromRight`.
    void draw(Renderer* renderer, const AffineTransform& transform, const Rect& dest, const Color4B& color,
              float fraction = 1.f, bool fromRight = false) const;

private:
    void drawNineSlice(Renderer* renderer, const AffineTransform& transform, const Rect& dest,
                       const Color4B& color) const;

    Texture2D* m_texture = nullptr;  // retained
    Rect m_texRect;                  // in texture pixels, origin top-left
    bool m_rotated = false;
    Size m_originalSize;
    std::string m_name;
    TextureResType m_resType = TextureResType::LOCAL;
    bool m_scale9 = false;
    Rect m_capInsets;
};

}  // namespace eng::ui
