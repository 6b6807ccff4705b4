// Forced into every translation unit by the build, before any RapidJSON header.
#pragma once
#ifdef __cplusplus
#include <stdexcept>
#ifndef RAPIDJSON_HAS_STDSTRING
#define RAPIDJSON_HAS_STDSTRING 1
#endif
#ifndef RAPIDJSON_ASSERT
#define RAPIDJSON_ASSERT(x)                                        \
    do {                                                           \
        if (!(x)) throw std::runtime_error("rapidjson exception"); \
    } while (0)
#endif
// Parsing stops after the first complete JSON value.
#ifndef RAPIDJSON_PARSE_DEFAULT_FLAGS
#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseStopWhenDoneFlag
#endif
#endif
