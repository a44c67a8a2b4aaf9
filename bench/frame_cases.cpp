// The timed frames: empty, play, menu, the menu searching for a pad, help,
// worst and its reference drawing.
#include "frame_cases.h"

#include <GL/gl.h>
#include <SDL.h>

#include "app/frame.h"
#include "app/globals.h"
#include "app/program_host.h"
#include "game/game.h"
#include "game/screen_state.h"
#include "game/seeded_random.h"
#include "game/worst_pit.h"
#include "platform/gamepads.h"
#include "render/grid.h"
#include "support/reference_piece_wire.h"
#include "support/reference_settled_cubes.h"
#include "render/scene.h"

namespace {

SeededRandom pieces(1);

// Every case's game shares the one grid list, so entering a case compiles
// the grid of its pit, as a new game does.
void show(Game& scene, int32_t screen) {
    game = &scene;
    screenState = screen;
    keys = KeyTable{};
    // No time passes: the piece stays where it is for every frame of a run.
    frameDelta = 0;
    compileGridList(scene.pit);
}

// renderFrame with the documented drawing of the settled cubes.
void referenceFrame() {
    drawScene(*game, drawAssets, pieceWire, drawSettledReference);
    runScreenWork();
    SDL_GL_SwapBuffers();
}

// The play frame with the piece a column further each frame, one way, then
// back: a frame where the wire must be drawn anew, as after every fall step,
// move or turn.
void movingPlayFrame() {
    static int32_t step = 1;
    const int32_t x = game->piece.x;
    game->piece.movePiece(step, 0, 0, game->pit);
    if (game->piece.x == x) {
        step = -step;
        game->piece.movePiece(step, 0, 0, game->pit);
    }
    renderFrame();
}

// renderFrame with the documented drawing of the piece's wire.
void playReferenceFrame() {
    drawScene(*game, drawAssets, drawSettled, drawPieceWireReference);
    runScreenWork();
    SDL_GL_SwapBuffers();
}

}  // namespace

std::vector<FrameCase> frameCases() {
    // The start-up scene the menu is drawn over, as loadResources made it.
    static Game* startUpScene = game;
    static Game play(programHost(), pieces, 4, 4, 11, 3, Flat);
    static Game moving(programHost(), pieces, 4, 4, 11, 3, Flat);
    static Game worst(programHost(), pieces, 4, 4, 11, 3, Flat);
    play.restartGame(4, 4, 11, 3, Flat);
    moving.restartGame(4, 4, 11, 3, Flat);
    moving.piece = play.piece;
    makeWorstPit(worst);
    return {
        // Clear and swap only.
        {"empty", [] { show(*startUpScene, MenuScreen); },
         [] {
             glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
             SDL_GL_SwapBuffers();
         }},
        // An empty 4 x 4 x 11 pit in play.
        {"play", [] { show(play, Playing); }, renderFrame},
        // The same pit with its piece moving in every frame.
        {"play moving", [] { show(moving, Playing); }, movingPlayFrame},
        // The same frame with the piece's wire drawn as documented.
        {"play reference", [] { show(play, Playing); }, playReferenceFrame},
        // The menu over the start-up scene.
        {"menu", [] { show(*startUpScene, MenuScreen); }, renderFrame},
        // The menu with the search for a pad it makes, once a second, while
        // none is open: here in every frame, so the two medians differ by
        // the search alone.
        {"menu+pad search",
         [] {
             show(*startUpScene, MenuScreen);
             askForGameControllers();
         },
         [] {
             openGamepads(MaxPads);
             renderFrame();
         }},
        // Help page 1 over the start-up scene: the most text a screen shows.
        {"help",
         [] {
             show(*startUpScene, Help);
             helpPage = 1;
         },
         renderFrame},
        // 7 x 7 x 18, layers 2-17 full but one hole each; then the same
        // picture with the settled cubes drawn as documented.
        {"worst", [] { show(worst, Playing); }, renderFrame},
        {"reference", [] { show(worst, Playing); }, referenceFrame},
    };
}
