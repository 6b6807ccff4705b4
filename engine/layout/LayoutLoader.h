#pragma once
// Loads the binary layout files (".csb") that the build compiles from JSON: a node tree of any
// kind of node or widget, and the layout's timeline. Every buffer is verified before use; a
// missing, damaged or foreign file gives null and an error text, never a crash. Files are read
// once and kept, so screens that build many tiles from one layout pay for it once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/2d/Node.h"
#include "engine/layout/Timeline.h"

namespace eng {

class LayoutLoader {
public:
    // `filename` is found through the file search paths. Null when the file is missing or invalid;
    // `error` (optional) then says why, and the reason is logged.
    static Node* createNode(const std::string& filename, std::string* error = nullptr);
    // The layout's timeline (an action to run on the root node createNode gave); null when the file
    // is invalid or has no timeline.
    static Timeline* createTimeline(const std::string& filename, std::string* error = nullptr);
    // The same from bytes in memory (not cached).
    static Node* createNodeFromBuffer(const uint8_t* data, size_t size, std::string* error = nullptr);
    static Timeline* createTimelineFromBuffer(const uint8_t* data, size_t size, std::string* error = nullptr);
    // Forgets the files read so far (after assets change).
    static void purgeCache();
};

}  // namespace eng
