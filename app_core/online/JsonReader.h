#pragma once
// Reads the members of one JSON object into record fields by one of three rules, as the backend and
// relay replies need them:
// - LENIENT: read when present and of the field's type; otherwise the field keeps its value;
// - STRICT: read when present; present with another type fails;
// - STRICT_UNLESS_NULL: as STRICT, but a JSON null keeps the field's value.
// Failing throws std::runtime_error("rapidjson exception"), the same error a wrong-typed RapidJSON
// access raises in this tree, so callers catch one kind of error for a reply of the wrong shape.
#include <cstdint>
#include <string>
#include <vector>

#include "rapidjson/document.h"

class JsonReader {
public:
    enum Rule {
        LENIENT,
        STRICT,
        STRICT_UNLESS_NULL,
    };

    // Fails unless the value is an object.
    explicit JsonReader(const rapidjson::Value& object);

    [[noreturn]] static void fail();
    static const rapidjson::Value& requireObject(const rapidjson::Value& value);

    // The member's value, or null when absent.
    const rapidjson::Value* member(const char* key) const;

    void int64(const char* key, int64_t& field, Rule rule) const;
    void int32(const char* key, int32_t& field, Rule rule) const;
    void number(const char* key, double& field, Rule rule) const;
    void boolean(const char* key, bool& field, Rule rule) const;
    void string(const char* key, std::string& field, Rule rule) const;

    // An array of 64-bit integers: absent or not an array gives an empty list. Elements of another type
    // fail when strictElements is set and are skipped otherwise.
    std::vector<int64_t> int64Array(const char* key, bool strictElements) const;
    // The array member, or null when absent or not an array.
    const rapidjson::Value* array(const char* key) const;
    // An object or array member read by a rule: null when absent (or passed over by the rule).
    const rapidjson::Value* objectMember(const char* key, Rule rule) const;
    const rapidjson::Value* arrayMember(const char* key, Rule rule) const;

    const rapidjson::Value& object() const { return m_object; }

private:
    // The member when it is present and of the type; null when absent, or when the rule lets it pass.
    const rapidjson::Value* take(const char* key, Rule rule, bool typeMatches(const rapidjson::Value&)) const;

    const rapidjson::Value& m_object;
};
