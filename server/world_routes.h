// The world's API and page on an HTTP server: the paths, their answers, the
// rate per address and the log line of every request.
#pragma once
#include <httplib.h>

#include "server/rate_limit.h"
#include "server/server_options.h"
#include "server/submission_desk.h"
#include "server/utc_date.h"
#include "server/world_store.h"

struct WorldServices {
    WorldStore& store;
    const WorldClock& clock;
    SubmissionDesk& desk;
    RateLimit& rate;
    WorldPit daily;  // the settings of a day drawn from now on
    size_t maxBytes;  // the largest submission read
};

void addWorldRoutes(httplib::Server& server, WorldServices& world);
