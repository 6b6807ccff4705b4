/*
 * Turns connection records into JSON and back. Reading goes through JsonReader, whose modes decide
 * which members may be null. Writing builds a rapidjson tree whose memory belongs to one
 * document's allocator, then prints it without whitespace. The single-record and list writers
 * share getJsonObject, so both give a record the same members in the same order.
 */
#include "app_core/social/UserConnectionStatus.h"

#include "app_core/online/JsonReader.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

template <class Value>
std::string compactText(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    // The explicit size keeps the result independent of a terminator search in the buffer.
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Passing the allocator makes rapidjson copy the characters, so the value does not depend on the
// lifetime of the string it came from.
rapidjson::Value textValue(const std::string& text, rapidjson::Document::AllocatorType& allocator) {
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

}  // namespace

UserConnectionStatus::UserConnectionStatus(int64_t userId, int64_t roomId, int64_t roomMinBuyIn, int64_t roomMaxBuyIn,
                                           bool connected, std::string tcpServerIP, uint32_t tcpServerPort,
                                           std::string gameId, EGameVariation gameVariation)
    : userId(userId),
      roomId(roomId),
      connected(connected),
      roomMinBuyIn(roomMinBuyIn),
      roomMaxBuyIn(roomMaxBuyIn),
      tcpServerIP(std::move(tcpServerIP)),
      tcpServerPort(tcpServerPort),
      gameId(std::move(gameId)),
      gameVariation(gameVariation) {}

std::shared_ptr<UserConnectionStatus> UserConnectionStatus::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<UserConnectionStatus>();
    reader.int64("userId", out->userId, JsonReader::STRICT);
    reader.int64("roomId", out->roomId, JsonReader::STRICT_UNLESS_NULL);
    reader.boolean("connected", out->connected, JsonReader::STRICT);
    reader.int64("roomMinBuyIn", out->roomMinBuyIn, JsonReader::STRICT);
    reader.int64("roomMaxBuyIn", out->roomMaxBuyIn, JsonReader::STRICT);
    reader.string("tcpServerIP", out->tcpServerIP, JsonReader::STRICT);
    // The port is checked by hand: a present member has to be an integer from 0 to 4294967295, so
    // null, -1 or "80" as text all fail, while a missing member leaves 0.
    if (const rapidjson::Value* port = reader.member("tcpServerPort")) {
        if (!port->IsUint()) JsonReader::fail();
        out->tcpServerPort = port->GetUint();
    }
    reader.string("gameId", out->gameId, JsonReader::STRICT);
    std::string variation;
    // Tells a real text from a missing or null member. In those two cases the conversion below is
    // skipped and the variation stays NONE.
    bool hasVariation = false;
    if (const rapidjson::Value* member = reader.member("gameVariation")) {
        hasVariation = !member->IsNull();
        reader.string("gameVariation", variation, JsonReader::STRICT_UNLESS_NULL);
    }
    if (hasVariation) out->gameVariation = EGameVariation_fromString(variation);
    return out;
}

// The value passed in must already be a JSON object, and the allocator must live as long as it
// does. AddMember does not look for an existing name, so a second call on the same object would
// write each member twice.
void UserConnectionStatus::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    object.AddMember("userId", rapidjson::Value(static_cast<int64_t>(userId)), allocator);
    object.AddMember("roomId", rapidjson::Value(static_cast<int64_t>(roomId)), allocator);
    object.AddMember("connected", rapidjson::Value(connected), allocator);
    object.AddMember("roomMinBuyIn", rapidjson::Value(static_cast<int64_t>(roomMinBuyIn)), allocator);
    object.AddMember("roomMaxBuyIn", rapidjson::Value(static_cast<int64_t>(roomMaxBuyIn)), allocator);
    object.AddMember("tcpServerIP", textValue(tcpServerIP, allocator), allocator);
    object.AddMember("tcpServerPort", rapidjson::Value(static_cast<unsigned>(tcpServerPort)), allocator);
    object.AddMember("gameId", textValue(gameId, allocator), allocator);
    const std::string variation = EGameVariation_toString(gameVariation);
    object.AddMember("gameVariation", textValue(variation, allocator), allocator);
}

std::string UserConnectionStatus::getJsonString() const {
    rapidjson::Document document(rapidjson::kObjectType);
    // The document is both the object being filled and the owner of the memory.
    getJsonObject(document, document.GetAllocator());
    return compactText(document);
}

std::string UserConnectionStatus::getJsonStringForVector(
        const std::vector<std::shared_ptr<UserConnectionStatus>>& records) {
    rapidjson::Document document(rapidjson::kArrayType);
    for (const auto& record : records) {
        // Null records are left out, so the array can be shorter than the vector; an empty vector
        // gives [].
        if (!record) continue;
        rapidjson::Value object(rapidjson::kObjectType);
        record->getJsonObject(object, document.GetAllocator());
        // PushBack moves the value and leaves it null, which is why each record gets a fresh
        // object.
        document.PushBack(object, document.GetAllocator());
    }
    return compactText(document);
}
