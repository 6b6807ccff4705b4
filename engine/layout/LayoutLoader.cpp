/*
 * Turns FlatBuffers layout files into live node trees and timelines. A file passes the path
 * lookup, the cache and the verifier before a tree is built from it; a caller's buffer skips the
 * cache but is verified in the same way. The tree is built recursively: the property kind picks
 * the node class, the shared properties are applied on top, then the children are built and
 * attached. A timeline is decoded once into plain data kept beside the file's bytes, while nodes
 * are made anew on each call. The cache is shared between threads under a mutex, and the nesting
 * depth is counted per thread.
 */
#include "engine/layout/LayoutLoader.h"

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutFile_generated.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UI.h"

namespace eng {

namespace fb = layoutfile;

namespace {

// Limits of the verifier: deep enough for any screen, bounded against crafted files.
constexpr flatbuffers::uoffset_t kMaxDepth = 64;
// The depth limit above also bounds the recursion of buildTree within one file, since each level
// of children is a nested table. This one limits the total work: a table counts again each time an
// offset leads to it.
constexpr flatbuffers::uoffset_t kMaxTables = 1000000;

// One file in the cache. After loadFile publishes it, it is reached only through a pointer to
// const, so it can be read without the lock. FlatBuffers accessors return pointers into bytes, so
// whoever walks the tree must hold the shared_ptr meanwhile; the decoded timeline owns its strings
// and numbers and does not point into bytes.
struct LoadedLayout {
    std::vector<uint8_t> bytes;
    std::shared_ptr<const TimelineData> timeline;  // null when the file has none
};

// Guards g_cache only. It is held for a lookup, an insertion or a purge, not while a file is read
// or decoded.
std::mutex g_cacheMutex;
// Keyed by the resolved full path, so two names that resolve to the same file share one entry.
std::unordered_map<std::string, std::shared_ptr<const LoadedLayout>> g_cache;

// Logs in every case and fills error only if the caller passed one. A successful load leaves error
// untouched, so callers should judge by the returned pointer and not by the text.
void fail(std::string* error, const std::string& text) {
    log("LayoutLoader: %s", text.c_str());
    if (error != nullptr) *error = text;
}

// Has to pass before any accessor is used on the data: the accessors follow offsets without
// checking bounds. The tests run from cheap to thorough, so the message can tell a truncated file,
// a foreign file and a damaged one apart.
bool verifyBuffer(const uint8_t* data, size_t size, std::string* error, const std::string& what) {
    // The identifier follows the 4-byte root offset and is 4 bytes long, so at least 8 bytes must
    // be there before the next test reads it.
    if (data == nullptr || size < sizeof(flatbuffers::uoffset_t) + flatbuffers::kFileIdentifierLength) {
        fail(error, what + ": empty or truncated layout file");
        return false;
    }
    if (!fb::LayoutFileBufferHasIdentifier(data)) {
        fail(error, what + ": not a layout file");
        return false;
    }
    flatbuffers::Verifier verifier(data, size, kMaxDepth, kMaxTables);
    if (!fb::VerifyLayoutFileBuffer(verifier)) {
        fail(error, what + ": damaged layout file");
        return false;
    }
    // buildTree dereferences the root without a test, so a file lacking one has to be stopped
    // here.
    if (fb::GetLayoutFile(data)->root() == nullptr) {
        fail(error, what + ": layout file without a root node");
        return false;
    }
    return true;
}

// An absent string, struct or table field reads as null in FlatBuffers. These helpers turn null
// into a default, so makeNode and applyCommon can pass optional fields straight through. The
// string is copied, so the result does not depend on the buffer.
std::string str(const flatbuffers::String* s) { return s != nullptr ? s->str() : std::string(); }
Vec2 vec(const fb::Vec2* v, const Vec2& fallback) { return v != nullptr ? Vec2(v->x(), v->y()) : fallback; }
Size size(const fb::Vec2* v) { return v != nullptr ? Size(v->x(), v->y()) : Size::ZERO; }
Color4B rgba(const fb::Rgba* c, const Color4B& fallback) {
    return c != nullptr ? Color4B(c->r(), c->g(), c->b(), c->a()) : fallback;
}
Rect insets(const fb::InsetRect* r) {
    return r != nullptr ? Rect(r->x(), r->y(), r->width(), r->height()) : Rect::ZERO;
}
// True means the name is that of a sprite frame, false that it is the name of a picture file.
ui::TextureResType resType(bool frame) { return frame ? ui::TextureResType::PLIST : ui::TextureResType::LOCAL; }

// Left is the default branch, so a value this build does not know also aligns left. The two
// converters below treat unknown values likewise, falling back to top and to vertical.
TextHAlignment hAlign(fb::HAlign a) {
    switch (a) {
        case fb::HAlign::Center:
            return TextHAlignment::CENTER;
        case fb::HAlign::Right:
            return TextHAlignment::RIGHT;
        default:
            return TextHAlignment::LEFT;
    }
}

TextVAlignment vAlign(fb::VAlign a) {
    switch (a) {
        case fb::VAlign::Center:
            return TextVAlignment::CENTER;
        case fb::VAlign::Bottom:
            return TextVAlignment::BOTTOM;
        default:
            return TextVAlignment::TOP;
    }
}

ui::ScrollView::Direction direction(fb::ScrollDirection d) {
    switch (d) {
        case fb::ScrollDirection::None:
            return ui::ScrollView::Direction::NONE;
        case fb::ScrollDirection::Horizontal:
            return ui::ScrollView::Direction::HORIZONTAL;
        case fb::ScrollDirection::Both:
            return ui::ScrollView::Direction::BOTH;
        default:
            return ui::ScrollView::Direction::VERTICAL;
    }
}

// A missing picture is an asset fault: the node stays, without its picture, and the log says so.
void warnIfMissing(bool loaded, const std::string& name) {
    // An empty name means that the layout asked for no picture, so it is not reported.
    if (!loaded && !name.empty()) log("LayoutLoader: picture not found: %s", name.c_str());
}

// Without a font spec the label still gets a font: an empty file name and size 24, with colour,
// outline and shadow left alone. The outline is switched by its size, but the shadow by the
// presence of its colour, so a shadow offset without a colour has no effect. Outline size and blur
// are cut to whole numbers, so 2.7 becomes 2.
void applyFont(Label* label, const fb::FontSpec* font) {
    const std::string file = font != nullptr ? str(font->file()) : std::string();
    ui::applyFontToLabel(label, file, font != nullptr ? font->size() : 24.f);
    if (font == nullptr) return;
    label->setTextColor(rgba(font->color(), Color4B::WHITE));
    if (font->outline_size() > 0.f)
        label->enableOutline(rgba(font->outline_color(), Color4B::BLACK), static_cast<int>(font->outline_size()));
    if (font->shadow_color() != nullptr)
        label->enableShadow(rgba(font->shadow_color(), Color4B::BLACK), size(font->shadow_offset()),
                            static_cast<int>(font->shadow_blur()));
}

// The same rules for the text widget, which has its own font setters. A change to the defaults in
// one overload belongs in the other too, or labels and text widgets will differ for the same spec.
void applyFont(ui::Text* text, const fb::FontSpec* font) {
    text->setFontName(font != nullptr ? str(font->file()) : std::string());
    text->setFontSize(font != nullptr ? font->size() : 24.f);
    if (font == nullptr) return;
    text->setTextColor(rgba(font->color(), Color4B::WHITE));
    if (font->outline_size() > 0.f)
        text->enableOutline(rgba(font->outline_color(), Color4B::BLACK), static_cast<int>(font->outline_size()));
    if (font->shadow_color() != nullptr)
        text->enableShadow(rgba(font->shadow_color(), Color4B::BLACK), size(font->shadow_offset()),
                           static_cast<int>(font->shadow_blur()));
}

// Layouts nest layouts; a file that (through others) holds itself stops at this depth.
constexpr int kMaxNesting = 8;
// Counts the nested loads under way on this thread. Being thread-local, it needs no lock, and
// layouts loading on another thread do not use up this one's depth.
thread_local int g_nesting = 0;

// Closes the recursion: createNode calls buildTree, which calls makeNode, which comes back here
// for a nested file. Each failure yields an empty node instead of null, so the rest of the outer
// layout still loads. For a file that nests itself once, the count goes from 0 to 8: eight nested
// copies are built, and the innermost gets an empty node where the ninth would be.
Node* makeNested(const fb::NestedLayoutProps* p) {
    const std::string file = str(p->file());
    if (file.empty()) return Node::create();
    if (g_nesting >= kMaxNesting) {
        log("LayoutLoader: %s nested more than %d deep; left out", file.c_str(), kMaxNesting);
        return Node::create();
    }
    ++g_nesting;
    Node* root = LayoutLoader::createNode(file);
    // Lowered before the null test, so a file that failed to load does not leave the depth raised
    // for its siblings.
    --g_nesting;
    if (root == nullptr) return Node::create();  // the loader said why
    // This normally finds the file in the cache, where createNode has just put it, so it is not
    // read twice. A nested file without a timeline keeps its still tree. With an empty animation
    // name the timeline is attached, but no named animation is started.
    if (Timeline* timeline = LayoutLoader::createTimeline(file)) {
        root->runAction(timeline);
        const std::string animation = str(p->animation());
        if (!animation.empty() && !timeline->play(animation, p->loop()))
            log("LayoutLoader: %s has no animation \"%s\"", file.c_str(), animation.c_str());
    }
    return root;
}

// Makes the node of one definition, with the properties of its kind; children come later.
Node* makeNode(const fb::NodeDef* def) {
    // given is zero when the file stores no size; hasSize tells that case from a stored size of 0
    // by 0.
    const Size given = size(def->size());
    const bool hasSize = def->size() != nullptr;
    switch (def->props_type()) {
        case fb::Props::SpriteProps: {
            const auto* p = def->props_as_SpriteProps();
            Sprite* sprite = nullptr;
            const std::string image = str(p->image());
            if (!image.empty()) sprite = p->frame() ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
            warnIfMissing(sprite != nullptr, image);
            // An empty sprite stands in for a missing picture, so the children and the common
            // properties still have a node to go to.
            if (sprite == nullptr) sprite = Sprite::create();
            sprite->setFlippedX(p->flip_x());
            sprite->setFlippedY(p->flip_y());
            return sprite;
        }
        case fb::Props::ColorLayerProps: {
            const auto* p = def->props_as_ColorLayerProps();
            // The layer needs its size at creation. Without a stored size it starts at 0 by 0.
            return LayerColor::create(rgba(p->color(), Color4B::BLACK), given.width, given.height);
        }
        case fb::Props::LabelProps: {
            const auto* p = def->props_as_LabelProps();
            Label* label = Label::create();
            // The guard lives until the case returns, so all the setters below fall within its
            // scope.
            Label::BatchUpdate batch(label);
            applyFont(label, p->font());
            const Size area = size(p->area());
            label->setDimensions(area.width, area.height);
            label->setHorizontalAlignment(hAlign(p->h_align()));
            label->setVerticalAlignment(vAlign(p->v_align()));
            label->setString(str(p->text()));
            return label;
        }
        case fb::Props::NineSliceProps: {
            const auto* p = def->props_as_NineSliceProps();
            const std::string image = str(p->image());
            Scale9Sprite* nine = nullptr;
            if (!image.empty())
                nine = p->frame() ? Scale9Sprite::createWithSpriteFrameName(image, insets(p->cap_insets()))
                                  : Scale9Sprite::create(image, insets(p->cap_insets()));
            warnIfMissing(nine != nullptr, image);
            // As with sprites, a missing picture leaves an empty node of the same class, so code
            // that casts the node to Scale9Sprite still works.
            return nine != nullptr ? nine : Scale9Sprite::create();
        }
        case fb::Props::LayerProps:
            return Layer::create();
        case fb::Props::ClippingProps: {
            const auto* p = def->props_as_ClippingProps();
            auto* clip = ClippingNode::create();
            const std::string image = str(p->stencil_image());
            if (!image.empty()) {
                Sprite* stencil = p->stencil_frame() ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
                warnIfMissing(stencil != nullptr, image);
                if (stencil != nullptr) {
                    // Without a stored position the stencil goes to the middle of the node's
                    // stored size: for 200 by 100 that is (100, 50). If the size is absent too, it
                    // is (0, 0).
                    stencil->setPosition(p->stencil_position() != nullptr
                                                 ? vec(p->stencil_position(), Vec2::ZERO)
                                                 : Vec2(given.width / 2.f, given.height / 2.f));
                    clip->setStencil(stencil);
                }
            }
            clip->setAlphaThreshold(p->alpha_threshold());
            clip->setInverted(p->inverted());
            return clip;
        }
        case fb::Props::ProgressTimerProps: {
            const auto* p = def->props_as_ProgressTimerProps();
            const std::string image = str(p->image());
            Sprite* sprite = nullptr;
            if (!image.empty()) sprite = p->frame() ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
            warnIfMissing(sprite != nullptr, image);
            // The timer is always given a sprite, an empty one if the picture is missing.
            auto* timer = ProgressTimer::create(sprite != nullptr ? sprite : Sprite::create());
            timer->setType(p->radial() ? ProgressTimer::Type::RADIAL : ProgressTimer::Type::BAR);
            timer->setReverseDirection(p->reverse());
            // Midpoint and change rate are set only when the file has them, so the timer otherwise
            // keeps its own defaults. The fallbacks passed to vec are not reached here.
            if (p->midpoint() != nullptr) timer->setMidpoint(vec(p->midpoint(), Vec2::ANCHOR_MIDDLE));
            if (p->bar_change_rate() != nullptr) timer->setBarChangeRate(vec(p->bar_change_rate(), Vec2(1.f, 1.f)));
            timer->setPercentage(p->percent());
            return timer;
        }
        case fb::Props::ParticleProps: {
            const std::string file = str(def->props_as_ParticleProps()->file());
            ParticleSystem* particles = file.empty() ? nullptr : ParticleSystemQuad::create(file);
            warnIfMissing(particles != nullptr, file);
            return particles != nullptr ? static_cast<Node*>(particles) : Node::create();
        }
        case fb::Props::DrawNodeProps: {
            auto* draw = DrawNode::create();
            if (const auto* polygons = def->props_as_DrawNodeProps()->polygons()) {
                std::vector<Vec2> points;
                for (const fb::Polygon* polygon : *polygons) {
                    // Fewer than three points enclose no area, so such a polygon is left out and
                    // the others are still drawn.
                    if (polygon == nullptr || polygon->points() == nullptr || polygon->points()->size() < 3) continue;
                    // The vector is reused to save allocations, so it has to be emptied, or the
                    // points of the previous polygon would join this one.
                    points.clear();
                    for (const fb::Vec2* v : *polygon->points()) points.emplace_back(v->x(), v->y());
                    draw->drawPolygon(points.data(), static_cast<int>(points.size()),
                                      eng::Color4F(rgba(polygon->fill(), Color4B::WHITE)), polygon->border_width(),
                                      eng::Color4F(rgba(polygon->border(), Color4B::BLACK)));
                }
            }
            return draw;
        }
        case fb::Props::NestedLayoutProps:
            // What comes back is the root of the other file. buildTree then runs applyCommon on it
            // with the placing definition, so the name, tag, position, scale and visibility given
            // here replace those the nested file gave its root; its size is replaced only if one
            // is stored here. Children of the placing definition are added to that same root.
            return makeNested(def->props_as_NestedLayoutProps());
        case fb::Props::PanelProps: {
            const auto* p = def->props_as_PanelProps();
            auto* panel = ui::Panel::create();
            if (p->background() != nullptr) {
                // The slicing flag and insets go in before the picture, so it is loaded with them
                // already set.
                panel->setBackGroundImageScale9Enabled(p->background()->scale9());
                panel->setBackGroundImageCapInsets(insets(p->background()->cap_insets()));
                panel->setBackGroundImage(str(p->background()->image()), resType(p->background()->frame()));
            }
            if (p->color() != nullptr) panel->setBackGroundColor(rgba(p->color(), Color4B::WHITE));
            panel->setClippingEnabled(p->clip());
            return panel;
        }
        case fb::Props::ImageViewProps: {
            const auto* p = def->props_as_ImageViewProps();
            auto* view = ui::ImageView::create();
            if (const auto* image = p->image()) {
                view->setScale9Enabled(image->scale9());
                view->setCapInsets(insets(image->cap_insets()));
                view->loadTexture(str(image->image()), resType(image->frame()));
                // The outcome is read back from the widget: an empty image name after loading
                // counts as a missing picture.
                warnIfMissing(!view->getImage().empty(), str(image->image()));
            }
            return view;
        }
        case fb::Props::ButtonProps: {
            const auto* p = def->props_as_ButtonProps();
            auto* button = ui::Button::create();
            const auto* normal = p->normal();
            // The pressed and disabled pictures have no flag of their own and are looked up the
            // way the normal one is. Without a normal picture all are taken as files.
            const bool frame = normal != nullptr && normal->frame();
            if (normal != nullptr) {
                button->setScale9Enabled(normal->scale9());
                button->setCapInsets(insets(normal->cap_insets()));
            }
            button->loadTextures(normal != nullptr ? str(normal->image()) : std::string(), str(p->pressed()),
                                 str(p->disabled()), resType(frame));
            if (normal != nullptr) warnIfMissing(!button->getNormalImage().empty(), str(normal->image()));
            if (const auto* font = p->title_font()) {
                button->setTitleFontName(str(font->file()));
                button->setTitleFontSize(font->size());
                const Color4B c = rgba(font->color(), Color4B::WHITE);
                // The title colour has no alpha, so the alpha stored in the font spec is dropped.
                button->setTitleColor(Color3B(c.r, c.g, c.b));
            }
            button->setTitleText(str(p->title()));
            button->setPressedActionEnabled(p->pressed_action());
            button->setZoomScale(p->zoom_scale());
            button->setEnabled(p->enabled());
            // Set after setEnabled and tied to it: a file with bright true and enabled false gives
            // a button that is not bright.
            button->setBright(p->bright() && p->enabled());
            return button;
        }
        case fb::Props::CheckBoxProps: {
            const auto* p = def->props_as_CheckBoxProps();
            auto* box = ui::CheckBox::create();
            // One flag covers all five pictures, so they must all be sprite frames or all be
            // files.
            box->loadTextures(str(p->background()), str(p->background_selected()), str(p->cross()),
                              str(p->background_disabled()), str(p->cross_disabled()), resType(p->frame()));
            box->setSelected(p->selected());
            box->setEnabled(p->enabled());
            return box;
        }
        case fb::Props::TextProps: {
            const auto* p = def->props_as_TextProps();
            auto* text = ui::Text::create();
            applyFont(text, p->font());
            text->setTextHorizontalAlignment(hAlign(p->h_align()));
            text->setTextVerticalAlignment(vAlign(p->v_align()));
            text->setTextAreaSize(size(p->area()));
            text->setString(str(p->text()));
            return text;
        }
        case fb::Props::TextFieldProps: {
            const auto* p = def->props_as_TextFieldProps();
            auto* field = ui::TextField::create();
            if (const auto* font = p->font()) {
                field->setFontName(str(font->file()));
                field->setFontSize(font->size());
                field->setTextColor(rgba(font->color(), Color4B::WHITE));
            }
            field->setPlaceHolder(str(p->placeholder()));
            if (p->placeholder_color() != nullptr)
                field->setPlaceHolderColor(rgba(p->placeholder_color(), Color4B::WHITE));
            // A maximum of 0 or less means no limit; 10 switches the limit on at 10.
            field->setMaxLengthEnabled(p->max_length() > 0);
            field->setMaxLength(p->max_length());
            field->setPasswordEnabled(p->password());
            field->setTextHorizontalAlignment(hAlign(p->h_align()));
            field->setTextVerticalAlignment(vAlign(p->v_align()));
            if (hasSize) field->setTextAreaSize(given);
            // The text goes in last, once the length limit, the password mode and the text area
            // are in place.
            field->setString(str(p->text()));
            return field;
        }
        case fb::Props::ScrollViewProps: {
            const auto* p = def->props_as_ScrollViewProps();
            auto* view = ui::ScrollView::create();
            // The inner container size is missing here on purpose: its fallback is the content
            // size, which applyCommon sets only later, so buildTree does it.
            view->setDirection(direction(p->direction()));
            view->setBounceEnabled(p->bounce());
            view->setScrollBarEnabled(p->scroll_bar());
            if (const auto* bg = p->background()) {
                if (bg->color() != nullptr) view->setBackGroundColor(rgba(bg->color(), Color4B::WHITE));
                if (const auto* image = bg->background()) {
                    view->setBackGroundImageScale9Enabled(image->scale9());
                    view->setBackGroundImageCapInsets(insets(image->cap_insets()));
                    view->setBackGroundImage(str(image->image()), resType(image->frame()));
                }
            }
            return view;
        }
        case fb::Props::ListViewProps: {
            const auto* p = def->props_as_ListViewProps();
            auto* list = ui::ListView::create();
            list->setDirection(direction(p->direction()));
            list->setBounceEnabled(p->bounce());
            list->setScrollBarEnabled(p->scroll_bar());
            // Only the list itself is set up here; buildTree later appends the child widgets as
            // its items.
            list->setItemsMargin(p->items_margin());
            return list;
        }
        case fb::Props::LoadingBarProps: {
            const auto* p = def->props_as_LoadingBarProps();
            auto* bar = ui::LoadingBar::create();
            if (const auto* image = p->image()) {
                bar->setScale9Enabled(image->scale9());
                bar->setCapInsets(insets(image->cap_insets()));
                bar->loadTexture(str(image->image()), resType(image->frame()));
            }
            // The widget names the side from which the bar fills, so RightToLeft becomes RIGHT.
            bar->setDirection(p->direction() == fb::BarDirection::RightToLeft ? ui::LoadingBar::Direction::RIGHT
                                                                              : ui::LoadingBar::Direction::LEFT);
            bar->setPercent(p->percent());
            return bar;
        }
        case fb::Props::SliderProps: {
            const auto* p = def->props_as_SliderProps();
            auto* slider = ui::Slider::create();
            // One flag for the bar, the progress and the ball pictures alike.
            const auto type = resType(p->frame());
            if (const auto* bar = p->bar()) {
                slider->setScale9Enabled(bar->scale9());
                slider->setCapInsets(insets(bar->cap_insets()));
                slider->loadBarTexture(str(bar->image()), type);
            }
            slider->loadProgressBarTexture(str(p->progress()), type);
            slider->loadSlidBallTextures(str(p->ball_normal()), str(p->ball_pressed()), str(p->ball_disabled()), type);
            // The range goes in before the value, so a percent of 150 with a maximum of 200 is set
            // against 200 and not against the slider's initial maximum.
            slider->setMaxPercent(p->max_percent());
            slider->setPercent(p->percent());
            return slider;
        }
        case fb::Props::WebViewProps: {
            const auto* p = def->props_as_WebViewProps();
            auto* web = ui::WebView::create();
            web->setScalesPageToFit(p->scales_page_to_fit());
            // The page opens when a screen asks for it (loadURL), never on loading a layout.
            (void)p->url();
            return web;
        }
        case fb::Props::NONE:
        // A kind this build does not know becomes a plain node, so its children still appear in
        // their places.
        default:
            return Node::create();
    }
}

// Applies what every definition has, whatever its kind. Two sorts of fields differ here: those
// tested first leave the node's own default alone when absent, while those set without a test,
// such as opacity and visibility, overwrite it with the stored value or the schema's default. The
// second sort therefore also overrides what makeNode or a nested file had set.
void applyCommon(Node* node, const fb::NodeDef* def) {
    node->setName(str(def->name()));
    node->setTag(def->tag());
    // These classes take their size from their picture, text or settings, so a stored size is
    // ignored instead of overwriting it. The casts match subclasses too.
    const bool sizesItself = dynamic_cast<Sprite*>(node) != nullptr || dynamic_cast<Label*>(node) != nullptr ||
                             dynamic_cast<ProgressTimer*>(node) != nullptr ||
                             dynamic_cast<ParticleSystem*>(node) != nullptr;
    if (def->size() != nullptr && !sizesItself) node->setContentSize(size(def->size()));
    if (def->anchor() != nullptr) node->setAnchorPoint(vec(def->anchor(), Vec2::ZERO));
    // A normalized position wins: if the file has both, the plain position is not used.
    if (def->normalized_position() != nullptr)
        node->setNormalizedPosition(vec(def->normalized_position(), Vec2::ZERO));
    else
        node->setPosition(vec(def->position(), Vec2::ZERO));
    // An absent scale means 1 on both axes, not the 0 that an absent position falls back to.
    const Vec2 scale = vec(def->scale(), Vec2(1.f, 1.f));
    node->setScale(scale.x, scale.y);
    node->setRotation(def->rotation());
    if (def->skew() != nullptr) {
        node->setSkewX(def->skew()->x());
        node->setSkewY(def->skew()->y());
    }
    node->setVisible(def->visible());
    // Kept as an optional so that absent differs from false: if absent, the class's own cascading
    // default stays.
    if (def->cascade_color().has_value()) node->setCascadeColorEnabled(*def->cascade_color());
    if (def->cascade_opacity().has_value()) node->setCascadeOpacityEnabled(*def->cascade_opacity());
    if (const auto* c = def->color()) node->setColor(Color3B(c->r(), c->g(), c->b()));
    node->setOpacity(def->opacity());
    // Only widgets have this switch; for other nodes the field is ignored.
    if (auto* widget = dynamic_cast<ui::Widget*>(node); widget != nullptr && def->touch_enabled().has_value())
        widget->setTouchEnabled(*def->touch_enabled());
}

// Builds one node and, by recursion, all below it. The order matters: the common properties set
// the content size, the scroll container may take its size from that, the children then go into a
// container of the right size, and the view is scrolled only at the end.
Node* buildTree(const fb::NodeDef* def) {
    Node* node = makeNode(def);
    if (node == nullptr) return nullptr;
    applyCommon(node, def);
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        // The node can be a scroll view although the definition is of another kind, for instance
        // when it is the root of a nested file. The typed accessor would then return null, and the
        // container set up by the nested file should stay as it is.
        if (def->props_type() == fb::Props::ScrollViewProps) {
            const auto* p = def->props_as_ScrollViewProps();
            view->setInnerContainerSize(p->inner_size() != nullptr ? size(p->inner_size()) : view->getContentSize());
        }
    }
    if (const auto* children = def->children()) {
        auto* list = dynamic_cast<ui::ListView*>(node);
        for (const fb::NodeDef* childDef : *children) {
            if (childDef == nullptr) continue;
            Node* child = buildTree(childDef);
            if (child == nullptr) continue;
            auto* item = dynamic_cast<ui::Widget*>(child);
            // Only widgets can be list items. Any other child of a list becomes an ordinary child
            // node, outside the list's items.
            if (list != nullptr && item != nullptr) {
                // pushBackCustomItem is not passed an order, so it has to be set on the item
                // beforehand.
                item->setLocalZOrder(childDef->z_order());
                list->pushBackCustomItem(item);
            } else {
                node->addChild(child, childDef->z_order());
            }
        }
    }
    // Runs after the children are in, so the starting position is taken with the content complete.
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) view->jumpToTop();
    return node;
}

// Linear is the default branch, so an easing unknown to this build plays as linear.
TimelineEase ease(fb::Ease e) {
    switch (e) {
        case fb::Ease::Step:
            return TimelineEase::Step;
        case fb::Ease::In:
            return TimelineEase::In;
        case fb::Ease::Out:
            return TimelineEase::Out;
        case fb::Ease::InOut:
            return TimelineEase::InOut;
        case fb::Ease::SineIn:
            return TimelineEase::SineIn;
        case fb::Ease::SineOut:
            return TimelineEase::SineOut;
        case fb::Ease::SineInOut:
            return TimelineEase::SineInOut;
        case fb::Ease::ElasticIn:
            return TimelineEase::ElasticIn;
        case fb::Ease::ElasticOut:
            return TimelineEase::ElasticOut;
        default:
            return TimelineEase::Linear;
    }
}

// How many numbers a keyframe of each property needs.
size_t valuesNeeded(TimelineProperty p) {
    // An image keyframe carries a name instead of numbers, hence 0. The default covers the
    // properties with a single number, so a new property with more than one needs a case here.
    switch (p) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
        case TimelineProperty::Skew:
        case TimelineProperty::AnchorPoint:
            return 2;
        case TimelineProperty::Color:
            return 3;
        case TimelineProperty::Image:
            return 0;
        default:
            return 1;
    }
}

// Copies the timeline out of the buffer into data that owns all it holds, so it can outlive the
// bytes. Bad entries are dropped one by one, and the rest of the timeline survives. Null means
// that the file has no timeline, which callers tell apart from an empty one.
std::shared_ptr<const TimelineData> decodeTimeline(const fb::TimelineDef* def) {
    if (def == nullptr) return nullptr;
    auto data = std::make_shared<TimelineData>();
    // Zero or a negative rate falls back to 60 frames a second.
    data->fps = def->fps() > 0.f ? def->fps() : 60.f;
    data->duration = std::max(0, def->duration());
    if (const auto* animations = def->animations()) {
        for (const fb::Animation* a : *animations) {
            if (a == nullptr || a->name() == nullptr) continue;
            const int start = std::max(0, a->start());
            // Keeps 0 <= start <= end: -5 to 20 becomes 0 to 20, and 30 to 10 becomes 30 to 30. If
            // a name occurs twice, the later range replaces the earlier.
            data->animations[a->name()->str()] = {start, std::max(start, a->end())};
        }
    }
    if (const auto* tracks = def->tracks()) {
        for (const fb::Track* t : *tracks) {
            if (t == nullptr || t->keyframes() == nullptr) continue;
            TimelineData::Track track;
            // The cast relies on both enums numbering their properties alike, and the test below
            // on AnchorPoint being the last. A property added after it needs the bound moved, or
            // its tracks are skipped.
            track.property = static_cast<TimelineProperty>(t->property());
            if (track.property > TimelineProperty::AnchorPoint) continue;  // written by a newer tool
            const std::string target = str(t->target());
            // Splits the target at slashes and drops empty parts. For "panel//title" the first
            // slash is at 5 and gives "panel"; the next is at 6, where pos already stands, so
            // nothing is added; the last part ends at the string's end, 12, and gives "title". An
            // empty target leaves an empty path.
            for (size_t pos = 0; pos < target.size();) {
                size_t slash = target.find('/', pos);
                if (slash == std::string::npos) slash = target.size();
                if (slash > pos) track.path.push_back(target.substr(pos, slash - pos));
                pos = slash + 1;
            }
            for (const fb::Keyframe* k : *t->keyframes()) {
                if (k == nullptr) continue;
                const size_t needed = valuesNeeded(track.property);
                const size_t count = k->value() != nullptr ? k->value()->size() : 0;
                // A keyframe with too few numbers is dropped, not padded: a position with a single
                // value would otherwise move the node along an axis the file says nothing about.
                if (count < needed) {
                    log("LayoutLoader: keyframe %d of track \"%s\" has %zu values, needs %zu", k->frame(),
                        target.c_str(), count, needed);
                    continue;
                }
                TimelineData::Keyframe key;
                key.frame = k->frame();
                // Bounded by both sides, so surplus numbers in the file are ignored and slots the
                // file does not fill keep their initial value.
                for (size_t i = 0; i < std::min<size_t>(count, key.value.size()); ++i)
                    key.value[i] = k->value()->Get(static_cast<flatbuffers::uoffset_t>(i));
                key.image = str(k->image());
                key.ease = ease(k->ease());
                track.keyframes.push_back(std::move(key));
            }
            // Keyframes may be stored in any order but leave here sorted by frame. The sort is
            // stable, so two keyframes on the same frame keep the order of the file.
            std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                             [](const auto& a, const auto& b) { return a.frame < b.frame; });
            // A track left without keyframes is dropped, so each track in the data has at least
            // one.
            if (!track.keyframes.empty()) data->tracks.push_back(std::move(track));
        }
    }
    return data;
}

// Returns the cached layout or reads, verifies and decodes the file, in that order. A failure
// returns null and is not cached, so a later call tries again.
std::shared_ptr<const LoadedLayout> loadFile(const std::string& filename, std::string* error) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    if (fullPath.empty()) {
        fail(error, filename + ": layout file not found");
        return nullptr;
    }
    {
        // The block ends the lock before the file is read, so one slow load does not hold up other
        // threads. The price is that two threads may load the same file at once, which the
        // insertion below settles.
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = g_cache.find(fullPath);
        if (it != g_cache.end()) return it->second;
    }
    Data data = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (data.isNull()) {
        fail(error, filename + ": layout file cannot be read");
        return nullptr;
    }
    auto loaded = std::make_shared<LoadedLayout>();
    // Copied because data is gone when this function returns, while the cached bytes are read by
    // later calls.
    loaded->bytes.assign(data.getBytes(), data.getBytes() + data.getSize());
    if (!verifyBuffer(loaded->bytes.data(), loaded->bytes.size(), error, filename)) return nullptr;
    loaded->timeline = decodeTimeline(fb::GetLayoutFile(loaded->bytes.data())->timeline());
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // emplace keeps an entry that is already there. If another thread got in first, this copy is
    // discarded and both callers share the earlier one.
    return g_cache.emplace(fullPath, std::move(loaded)).first->second;
}

}  // namespace

// The buffer has to stay valid only during the call, since the strings and points are copied out
// as the nodes are made. Nested layouts inside it are still found by file name and go through the
// cache.
Node* LayoutLoader::createNodeFromBuffer(const uint8_t* data, size_t size, std::string* error) {
    if (!verifyBuffer(data, size, error, "layout buffer")) return nullptr;
    return buildTree(fb::GetLayoutFile(data)->root());
}

// Verifies and decodes anew on each call, so timelines made from one buffer do not share their
// data, unlike those made from a file.
Timeline* LayoutLoader::createTimelineFromBuffer(const uint8_t* data, size_t size, std::string* error) {
    if (!verifyBuffer(data, size, error, "layout buffer")) return nullptr;
    auto timeline = decodeTimeline(fb::GetLayoutFile(data)->timeline());
    if (!timeline) {
        fail(error, "layout buffer has no timeline");
        return nullptr;
    }
    return Timeline::create(std::move(timeline));
}

Node* LayoutLoader::createNode(const std::string& filename, std::string* error) {
    // This local reference keeps the bytes alive while buildTree walks them, even if purgeCache
    // empties the cache meanwhile.
    auto loaded = loadFile(filename, error);
    if (!loaded) return nullptr;
    return buildTree(fb::GetLayoutFile(loaded->bytes.data())->root());
}

Timeline* LayoutLoader::createTimeline(const std::string& filename, std::string* error) {
    auto loaded = loadFile(filename, error);
    if (!loaded) return nullptr;
    if (!loaded->timeline) {
        fail(error, filename + ": layout file has no timeline");
        return nullptr;
    }
    // Each call makes a new Timeline, but all of them for one cached file are given the same
    // decoded data, which is why it is const.
    return Timeline::create(loaded->timeline);
}

// Drops only the cache's own references: a load in progress holds its own and finishes normally.
// The next request reads the file again and so picks up a changed one.
void LayoutLoader::purgeCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

}  // namespace eng
