#pragma once
// Bounds are shared with rendering; they live in the core.
#include "kiln/core/Bounds.h"
