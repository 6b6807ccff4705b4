// Every packaged sprite sheet keeps a border around each frame that repeats the frame's own edge
// pixels: a filtering sampler that reads just outside a frame (a nine-slice's edge piece drawn
// scaled, a scaled sprite) picks up the frame's colours, not a neighbour's or the empty ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/EngineTestSupport.h"
#include "engine/renderer/Image.h"
#include "rapidjson/document.h"

namespace {

class SpriteSheetBorder : public engtest::EngineTest {};

TEST_F(SpriteSheetBorder, EveryFrameIsRingedByItsOwnEdgePixels) {
    int sheets = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LUDO_GENERATED_ASSETS_DIR)) {
        if (entry.path().extension() != ".plist") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document sheet;
        sheet.Parse(text.str().c_str());
        // Particle descriptions share the extension; sheets name their texture and frames.
        if (sheet.HasParseError() || !sheet.IsObject() || !sheet.HasMember("frames") || !sheet.HasMember("texture"))
            continue;
        SCOPED_TRACE(entry.path().string());
        eng::Image image;
        ASSERT_TRUE(image.initWithImageFile((entry.path().parent_path() / sheet["texture"].GetString()).string()));
        ++sheets;
        const unsigned char* px = image.getData();
        const int w = image.getWidth(), h = image.getHeight();
        auto at = [&](int x, int y) { return px + (static_cast<size_t>(y) * w + x) * 4; };
        for (const auto& frame : sheet["frames"].GetObject()) {
            const int fx = frame.value["x"].GetInt(), fy = frame.value["y"].GetInt();
            const int fw = frame.value["w"].GetInt(), fh = frame.value["h"].GetInt();
            for (int y = fy - 1; y <= fy + fh; ++y)
                for (int x = fx - 1; x <= fx + fw; ++x) {
                    if (x >= fx && x < fx + fw && y >= fy && y < fy + fh) continue;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const int ex = std::clamp(x, fx, fx + fw - 1), ey = std::clamp(y, fy, fy + fh - 1);
                    ASSERT_TRUE(std::equal(at(x, y), at(x, y) + 4, at(ex, ey)))
                            << frame.name.GetString() << ": the border pixel (" << x << ", " << y
                            << ") is not the frame's edge pixel (" << ex << ", " << ey << ")";
                }
        }
    }
    EXPECT_GT(sheets, 0) << "no sprite sheet found";
}

}  // namespace
