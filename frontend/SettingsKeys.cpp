#include "frontend/SettingsKeys.h"

// The keys are compile-time constants; this unit keeps the list in the game library and checks it.
static_assert(SettingsKeys::ResetToZero.size() == 5);
static_assert(SettingsKeys::IsYes(1) && !SettingsKeys::IsYes(0) && !SettingsKeys::IsYes(2));
