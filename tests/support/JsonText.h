#pragma once
// JSON text parsed into a document, for tests that feed records and messages their input.
#include "rapidjson/document.h"

inline rapidjson::Document parseJson(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return document;
}
