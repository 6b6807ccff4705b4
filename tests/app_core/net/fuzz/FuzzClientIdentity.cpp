// Message 12 as the server takes it: a payload that passes the validator is read into a player's
// record through the identity step, with its texts cut to the name limit, and a room's client list
// of four such players must still fit one frame. Input: the payload.
#include <flatbuffers/flatbuffers.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerLog.h"

namespace {

// The server's default name limit.
constexpr size_t kNameBytes = 200;
// The most players a table seats.
constexpr int kSeats = 4;

// A cut text is a start of the original within the limit, the whole original when that fits, and
// never ends inside a character: the first byte left out does not continue one.
void checkCut(const flatbuffers::String* original, const std::string& cut) {
    const std::string text = original != nullptr ? original->str() : std::string();
    if (cut.size() > kNameBytes || text.compare(0, cut.size(), cut) != 0) {
        __builtin_trap();
    }
    if (cut.size() < text.size() && text.size() <= kNameBytes) {
        __builtin_trap();  // cut although it fitted
    }
    if (!cut.empty() && cut.size() < text.size() && (static_cast<unsigned char>(text[cut.size()]) & 0xC0) == 0x80) {
        __builtin_trap();  // cut inside a character
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::setLogLevel(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(RfbMsg::kMaxPayload)) {
        return 0;
    }
    // An exact-size heap copy, so any read past the payload is caught.
    std::vector<char> payload(data, data + size);
    char empty = 0;
    char* p = payload.empty() ? &empty : payload.data();
    LudoFlatBufferValidator validator;
    const auto header = rfbClientToServerMsg::make(RfbMsg::kClientIdentity, static_cast<uint16_t>(size));
    if (!validator.checkMessageValidityForRoom(nullptr, header, p)) {
        return 0;
    }
    const auto* table = flatbuffers::GetRoot<FBSClientInfo>(p);
    RFBClientListClass list;
    for (int seat = 0; seat < kSeats; ++seat) {
        auto record = std::make_shared<ClientInfo>(100 + seat);
        record->takeIdentity(*table, kNameBytes);
        checkCut(table->name(), record->name);
        checkCut(table->display_name(), record->displayName);
        checkCut(table->fb_id(), record->fbId);
        list.addClient(record);
    }
    flatbuffers::FlatBufferBuilder builder(1024);
    builder.Finish(list.serializeToFlatBuffer(builder));
    if (builder.GetSize() > static_cast<size_t>(RfbMsg::kMaxPayload)) {
        __builtin_trap();  // every receiver would refuse the list
    }
    return 0;
}
