// The world server's answers as the game reads them, now the protocol's
// own (world/world_replies.h); the link still names them from here.
#pragma once
#include "world/world_replies.h"
