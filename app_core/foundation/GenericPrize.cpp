#include "app_core/foundation/GenericPrize.h"

#include <stdexcept>

std::string GenericPrize::EPrizeType_toString(EType type) {
    switch (type) {
        case Currency:
            return "Currency";
        case Collectable:
            return "Collectable";
        default:
            return "None";
    }
}

GenericPrize::EType GenericPrize::EPrizeType_fromString(const std::string& text) {
    if (text == "Currency") return Currency;
    if (text == "Collectable") return Collectable;
    return None;
}

GenericPrize GenericPrize::createFromJsonObject(const rapidjson::Value& value) {
    if (!value.IsObject()) throw std::runtime_error("rapidjson exception");
    GenericPrize prize;
    auto member = [&value](const char* key) -> const rapidjson::Value* {
        auto it = value.FindMember(key);
        return it == value.MemberEnd() ? nullptr : &it->value;
    };
    if (const auto* type = member("type")) {
        if (type->IsInt()) {
            prize.type = static_cast<EType>(type->GetInt());
        } else if (type->IsString()) {
            prize.type = EPrizeType_fromString(std::string(type->GetString(), type->GetStringLength()));
        }
    }
    if (const auto* id = member("prizeID"); id && id->IsInt()) prize.prizeID = id->GetInt();
    if (const auto* amount = member("amount"); amount && amount->IsInt64()) prize.amount = amount->GetInt64();
    if (const auto* name = member("prizeIDString"); name && name->IsString())
        prize.prizeIDString.assign(name->GetString(), name->GetStringLength());
    return prize;
}
