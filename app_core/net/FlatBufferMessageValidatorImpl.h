/*
 * Verifies a payload as one flatbuffers table, refusing null or too-short input before the
 * verifier reads it.
 */
#pragma once

// Template part of FlatBufferMessageValidator; include where checkTable is instantiated.
#include <flatbuffers/flatbuffers.h>

#include "app_core/net/FlatBufferMessageValidator.h"

template <typename Table>
bool FlatBufferMessageValidator::checkTable(const char* payload, size_t length) {
    if (payload == nullptr || length < sizeof(flatbuffers::uoffset_t)) {
        return false;
    }
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(payload), length, 64, 1000000);
    // The null argument means no file identifier is demanded of the buffer.
    return verifier.VerifyBuffer<Table>(nullptr);
}
