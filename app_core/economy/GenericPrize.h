#pragma once
// The prize record is shared with the online client's leaderboard replies, so it lives in the foundation.
#include "app_core/foundation/GenericPrize.h"
