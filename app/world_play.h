// The world table in the program's frame: the menu's pit of the day, the
// games sent to the world, and the high score screen's world tables with the
// watching of their replays. It joins the screens to the world link; with no
// world server set none of it shows or sends anything.
#pragma once
#include <cstdint>
#include <string>

#include "world/world_replies.h"
#include "world_link/world_link.h"

struct Program;
struct WorldSession;

// The menu's frame, around Menu::drawMenu: the pit of the day's line before,
// and after, what its Return asked for. Once the day's pit has come, its
// game starts, from the day's seed.
void worldMenuBefore(Program& program);
void worldMenuAfter(Program& program);
// The part of worldMenuAfter that takes the link's answer, while the day's
// pit is asked for: its state, and the pit when that is Ready.
void dailyAnswered(Program& program, WorldState state, const WorldPit& pit);

// A name was entered for the game that just ended: its replay goes to the
// world when it is the whole game, under that name (or, when none was typed,
// the last name entered).
void worldNameEntered(Program& program, const std::string& name);
// After each frame's screen work: a game of the pit of the day that ended
// without a name entry goes to the world under the last name entered.
void worldAfterFrame(Program& program);

// At exit: a game of the day that ended on the name entry, the window closed
// before a name was entered, still goes to the outbox, under the last name.
void worldAtExit(Program& program);

// The high score screen's frame: the local table or a world table, its keys
// included. entering: the screen was not shown in the last frame, and
// did not come back from watching one of its replays; the local table shows
// first then.
void highScoreFrame(Program& program, bool entering);

// The name sent with a game of the day that no name was entered for.
std::string lastEnteredName(const WorldSession& world);
