#include "app_core/foundation/GenericPrize.h"

#include <stdexcept>

std::string GenericPrize::EPrizeType_toString(EType type) {
    switch (type) {
        case CURRENCY:
            return "Currency";
        case COLLECTABLE:
            return "Collectable";
        default:
            return "None";
    }
}

GenericPrize::EType GenericPrize::EPrizeType_fromString(const std::string& text) {
    if (text == "Currency") return CURRENCY;
    if (text == "Collectable") return COLLECTABLE;
    return NONE;
}

GenericPrize GenericPrize::createFromJsonObject(const rapidjson::Value& value) {
    if (!value.IsObject()) throw std::runtime_error("rapidjson exception");
    GenericPrize prize;
    auto type = value.FindMember("type");
    if (type != value.MemberEnd()) {
        if (type->value.IsInt()) {
            prize.type = static_cast<EType>(type->value.GetInt());
        } else if (type->value.IsString()) {
            prize.type = EPrizeType_fromString(std::string(type->value.GetString(), type->value.GetStringLength()));
        }
    }
    auto id = value.FindMember("prizeID");
    if (id != value.MemberEnd() && id->value.IsInt()) prize.prizeID = id->value.GetInt();
    auto amount = value.FindMember("amount");
    if (amount != value.MemberEnd() && amount->value.IsInt64()) prize.amount = amount->value.GetInt64();
    auto name = value.FindMember("prizeIDString");
    if (name != value.MemberEnd() && name->value.IsString()) {
        prize.prizeIDString.assign(name->value.GetString(), name->value.GetStringLength());
    }
    return prize;
}
