// Start-up loading, and the frame: the 3D scene, the current screen's work, the swap.
#include "render/frame.h"

#include <GL/gl.h>
#include <SDL.h>

#include "app/data_path.h"
#include "app/globals.h"
#include "app/log.h"
#include "app/program_host.h"
#include "app/sound.h"
#include "game/game.h"
#include "game/screen_state.h"
#include "render/drop_guide.h"
#include "render/font.h"
#include "render/grid.h"
#include "render/piece_wire.h"
#include "render/settled_cubes.h"
#include "render/texture.h"
#include "screens/help.h"
#include "screens/high_scores.h"
#include "screens/menu.h"
#include "screens/name_entry.h"

void loadResources() {
    // A 3 x 3 x 11 pit at level 9 with the Flat set, not in progress: the
    // scene drawn under the menu until the first new game.
    game = new Game(programHost(), programRandom(), 3, 3, 11, 9, 1);
    // A picture, sound or file that fails to load is reported by its loader
    // and start-up goes on with what it has.
    logWriteFlush(appLog, "Loading Textures....\n");
    loadTexture(fontTexture, "Font.bmp");
    loadTexture(menuTexture, "MenuTex.bmp");
    buildFont();
    logWriteFlush(appLog, "Loading Sounds....\n");
    loadSound(sndBlockHit, "BlockHit.wav");
    loadSound(sndLastRow, "LastRow.wav");
    loadSound(sndRowDone, "RowDone.wav");
    logWriteFlush(appLog, "Loading Menu....\n");
    // The menu sets the game's sound and guide switches: the game exists by now.
    menu.initMenu(*game);
    logWriteFlush(appLog, "Loading High Scores....\n");
    highScoreTable.loadHighScores(dataPath("HiScores.dat").c_str());
    screenState = MenuScreen;
}

void drawScene(const Game& scene) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0, 0, -12.6f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3f(1, 0, 0);
    // No matrix is saved between these calls: each starts from the
    // modelview the one before it leaves (grid: a further (-2.5, -2.5, -10);
    // settled cubes: nothing; the wire: +10 along z; the guide: +10 more).
    drawGrid();
    drawSettled(scene);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4f(0, 1, 0, 0.8f);
    drawPieceWire(scene.piece, scene.pit);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawDropGuide(scene, scene.piece);
    glColor4f(1, 1, 1, 1);
    drawScore();
}

void runScreenWork() {
    switch (screenState) {
    case Playing:
        game->handlePlayInput(keys);
        game->advanceFall(frameDelta);
        // Tested after the fall step: Escape in the frame a game ends still
        // leads to the menu. The game stays in progress to be resumed.
        if (keyFires(keys, KeyEscape)) screenState = MenuScreen;
        break;
    case MenuScreen:
        menu.drawMenu();
        break;
    case HighScores:
        drawHighScores();
        break;
    case NameEntry:
        nameEntryFrame();
        break;
    case Help:
        drawHelp();
        break;
    default:
        break;  // an unknown screen shows the scene alone
    }
}

void renderFrame() {
    drawScene(*game);
    runScreenWork();
    SDL_GL_SwapBuffers();
}
