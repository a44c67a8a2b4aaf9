// The timed frames: empty, play, menu, the menu searching for a pad, help,
// worst and its reference drawing.
#include "frame_cases.h"

#include <GL/gl.h>
#include <SDL.h>

#include "app/frame.h"
#include "app/program.h"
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
void show(Program& program, Game& scene, int32_t screen) {
    program.game = &scene;
    program.screenState = screen;
    program.keys = KeyTable{};
    // No time passes: the piece stays where it is for every frame of a run.
    program.frameDelta = 0;
    compileGridList(program.drawCaches.grid, scene.pit);
}

// renderFrame with the documented drawing of the settled cubes.
void referenceFrame(Program& program) {
    drawScene(*program.game, program.drawAssets, program.drawCaches.grid, program.pieceWire,
              drawSettledReference);
    runScreenWork(program);
    SDL_GL_SwapBuffers();
}

// The play frame with the piece a column further each frame, one way, then
// back: a frame where the wire must be drawn anew, as after every fall step,
// move or turn.
void movingPlayFrame(Program& program) {
    static int32_t step = 1;
    Game& game = *program.game;
    const int32_t x = game.piece.x;
    game.piece.movePiece(step, 0, 0, game.pit);
    if (game.piece.x == x) {
        step = -step;
        game.piece.movePiece(step, 0, 0, game.pit);
    }
    renderFrame(program);
}

// renderFrame with the documented drawing of the piece's wire.
void playReferenceFrame(Program& program) {
    SettledCache& settled = program.drawCaches.settled;
    drawScene(*program.game, program.drawAssets, program.drawCaches.grid,
              [&settled](const Game& game) { drawSettled(settled, game); },
              drawPieceWireReference);
    runScreenWork(program);
    SDL_GL_SwapBuffers();
}

}  // namespace

std::vector<FrameCase> frameCases(Program& program) {
    // The start-up scene the menu is drawn over, as loadResources made it.
    static Game* startUpScene = program.game;
    static Game play(program.host, pieces, 4, 4, 11, 3, Flat);
    static Game moving(program.host, pieces, 4, 4, 11, 3, Flat);
    static Game worst(program.host, pieces, 4, 4, 11, 3, Flat);
    play.restartGame(4, 4, 11, 3, Flat);
    moving.restartGame(4, 4, 11, 3, Flat);
    moving.piece = play.piece;
    makeWorstPit(worst);
    // The cases outlive this call: they hold the program by its address.
    Program* const p = &program;
    const auto frame = [p] { renderFrame(*p); };
    return {
        // Clear and swap only.
        {"empty", [p] { show(*p, *startUpScene, MenuScreen); },
         [] {
             glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
             SDL_GL_SwapBuffers();
         }},
        // An empty 4 x 4 x 11 pit in play.
        {"play", [p] { show(*p, play, Playing); }, frame},
        // The same pit with its piece moving in every frame.
        {"play moving", [p] { show(*p, moving, Playing); }, [p] { movingPlayFrame(*p); }},
        // The same frame with the piece's wire drawn as documented.
        {"play reference", [p] { show(*p, play, Playing); }, [p] { playReferenceFrame(*p); }},
        // The menu over the start-up scene.
        {"menu", [p] { show(*p, *startUpScene, MenuScreen); }, frame},
        // The menu with the search for a pad it makes, once a second, while
        // none is open: here in every frame, so the two medians differ by
        // the search alone.
        {"menu+pad search",
         [p] {
             show(*p, *startUpScene, MenuScreen);
             askForGameControllers();
         },
         [p] {
             openGamepads(p->pads.open, MaxPads);
             renderFrame(*p);
         }},
        // Help page 1 over the start-up scene: the most text a screen shows.
        {"help",
         [p] {
             show(*p, *startUpScene, Help);
             p->helpPage = 1;
         },
         frame},
        // 7 x 7 x 18, layers 2-17 full but one hole each; then the same
        // picture with the settled cubes drawn as documented.
        {"worst", [p] { show(*p, worst, Playing); }, frame},
        {"reference", [p] { show(*p, worst, Playing); }, [p] { referenceFrame(*p); }},
    };
}
