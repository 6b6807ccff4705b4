#include "app_core/online/JsonReader.h"

#include <stdexcept>

namespace {

bool isInt64(const rapidjson::Value& v) { return v.IsInt64(); }
bool isInt32(const rapidjson::Value& v) { return v.IsInt(); }
bool isNumber(const rapidjson::Value& v) { return v.IsNumber(); }
bool isBool(const rapidjson::Value& v) { return v.IsBool(); }
bool isString(const rapidjson::Value& v) { return v.IsString(); }
bool isObject(const rapidjson::Value& v) { return v.IsObject(); }
bool isArray(const rapidjson::Value& v) { return v.IsArray(); }

}  // namespace

JsonReader::JsonReader(const rapidjson::Value& object) : m_object(requireObject(object)) {}

void JsonReader::fail() { throw std::runtime_error("rapidjson exception"); }

const rapidjson::Value& JsonReader::requireObject(const rapidjson::Value& value) {
    if (!value.IsObject()) fail();
    return value;
}

const rapidjson::Value* JsonReader::member(const char* key) const {
    auto it = m_object.FindMember(key);
    return it == m_object.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* JsonReader::take(const char* key, Rule rule, bool typeMatches(const rapidjson::Value&)) const {
    const rapidjson::Value* value = member(key);
    if (!value) return nullptr;
    if (typeMatches(*value)) return value;
    if (rule == LENIENT || (rule == STRICT_UNLESS_NULL && value->IsNull())) return nullptr;
    fail();
}

void JsonReader::int64(const char* key, int64_t& field, Rule rule) const {
    if (const auto* v = take(key, rule, isInt64)) field = v->GetInt64();
}

void JsonReader::int32(const char* key, int32_t& field, Rule rule) const {
    if (const auto* v = take(key, rule, isInt32)) field = v->GetInt();
}

void JsonReader::number(const char* key, double& field, Rule rule) const {
    if (const auto* v = take(key, rule, isNumber)) field = v->GetDouble();
}

void JsonReader::boolean(const char* key, bool& field, Rule rule) const {
    if (const auto* v = take(key, rule, isBool)) field = v->GetBool();
}

void JsonReader::string(const char* key, std::string& field, Rule rule) const {
    if (const auto* v = take(key, rule, isString)) field.assign(v->GetString(), v->GetStringLength());
}

const rapidjson::Value* JsonReader::array(const char* key) const {
    const rapidjson::Value* value = member(key);
    return value && value->IsArray() ? value : nullptr;
}

const rapidjson::Value* JsonReader::objectMember(const char* key, Rule rule) const { return take(key, rule, isObject); }

const rapidjson::Value* JsonReader::arrayMember(const char* key, Rule rule) const { return take(key, rule, isArray); }

std::vector<int64_t> JsonReader::int64Array(const char* key, bool strictElements) const {
    std::vector<int64_t> out;
    const rapidjson::Value* values = array(key);
    if (!values) return out;
    for (const auto& element : values->GetArray()) {
        if (element.IsInt64()) {
            out.push_back(element.GetInt64());
        } else if (strictElements) {
            fail();
        }
    }
    return out;
}
