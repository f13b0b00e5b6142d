// A marker behaviour with no behaviour of its own; scenes use it to tag objects.
#pragma once

#include "platform/core/Behaviour.h"

class DelayOn : public gh::Behaviour {};
