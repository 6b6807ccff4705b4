/*
 * Stores the constructor's arguments; priority, sequence and callbacks keep their defaults.
 */
#include "app_core/online/WzNetHttpRequest.h"

WzNetHttpRequest::WzNetHttpRequest(EHttpRequestType k, bool imm, const URLParams& p, const HTTPHeader& h)
    : kind(k), params(p), header(h), m_immediate(imm) {}
