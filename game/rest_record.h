// A game known by what happened in it rather than by how it was played: its
// setup and seed, then where each piece came to rest, in order. Two replays of
// one game, however their steps are timed, split or padded and whatever the
// table answered at its end, give the same record; a game whose pieces rest
// anywhere else gives another. The world's server keeps a digest of it.
#pragma once
#include <functional>
#include <string>

#include "game/piece.h"
#include "game/replay.h"

// Takes the record in parts, as a proof plays the game: the header, then one
// part for each piece that comes to rest.
using RestSink = std::function<void(const std::string& part)>;

// The width, height, depth, level, block set and seed (9 bytes).
std::string restRecordHeader(const Replay& replay);
// The number of the piece's cubes, then each cube's pit cell (x, y, layer; a
// byte each), in the order x, then y, then layers from the floor up: the same
// cells give the same bytes whatever the piece's own layout.
std::string restRecordOf(const Piece& piece);
