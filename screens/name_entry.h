// Name entry for a score that enters the high score table.
#pragma once

void nameEntryFrame();
