#pragma once
// The Facebook glue's interface is the foundation's (the user identity uses it).
#include "app_core/foundation/IFacebookHelper.h"
