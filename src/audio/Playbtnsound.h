// A marker scenes may put on buttons that click; it has no behaviour of its own.
#pragma once

#include "engine/core/Component.h"

class Playbtnsound : public ks::Component {};
