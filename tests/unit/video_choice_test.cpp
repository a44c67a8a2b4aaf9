// The choices made before the window opens: the video-mode flags, the video
// driver and sdl12-compat's OpenGL scaling.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/video.h"

namespace {

// Checks the decisions taken ahead of opening a window, from tables of inputs and expected
// results. The flags are a plain function of two switches, while the driver and the OpenGL scaling
// are settled through environment variables that SDL or sdl12-compat reads later. Because those
// variables belong to the whole process, the tests that change them save the earlier values and
// put them back. What the user has already named is expected to win over the program's own choice.
TEST(VideoFlags, FullscreenAndHardwareBlits) {
    const struct {
        uint8_t fullscreen;
        int blitHardware;
        uint32_t flags;
    } cases[] = {
        {1, 0, 0xA0000017u},
        {0, 0, 0x20000017u},
        {1, 1, 0xA0000117u},
        {0, 1, 0x20000117u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseVideoFlags(c.fullscreen, c.blitHardware), c.flags)
            << int(c.fullscreen) << " " << c.blitHardware;
    }
}

// Sets the three display variables for one case and puts the test's own
// environment back afterwards.
class VideoDriver : public ::testing::Test {
protected:
    // Fills saved in the order of names, so the same index finds a variable and its old value in
    // TearDown.
    void SetUp() override {
        for (const char* name : names) {
            const char* value = getenv(name);
            // The marker keeps a variable that was unset apart from one set to nothing, so that
            // TearDown can restore either state.
            saved.push_back(value ? std::string(value) : std::string("\x01unset"));
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved.size(); ++i) {
            set(names[i], saved[i] == "\x01unset" ? nullptr : saved[i].c_str());
        }
    }
    // A null value removes the variable, which lets the table below describe an unset one.
    static void set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    const char* names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::string> saved;
};

// A named driver stands even when a display is there: dummy with DISPLAY :3 stays dummy. With none
// named, DISPLAY goes before WAYLAND_DISPLAY, so :3 together with wayland-0 gives x11, and wayland
// is chosen when DISPLAY is absent. With no display at all the result is 0 and SDL's error text
// says so.
TEST_F(VideoDriver, NamedDriverIsKeptElseTheDisplaysDriver) {
    const struct {
        const char* driver;
        const char* display;
        const char* wayland;
        int ok;
        const char* chosen;
    } cases[] = {
        {"offscreen", nullptr, nullptr, 1, "offscreen"},
        {"dummy", ":3", nullptr, 1, "dummy"},
        {nullptr, ":3", nullptr, 1, "x11"},
        {"", ":3", "wayland-0", 1, "x11"},
        {nullptr, nullptr, "wayland-0", 1, "wayland"},
        {nullptr, nullptr, nullptr, 0, nullptr},
        {nullptr, "", "", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "-") + " " +
                     (c.display ? c.display : "-") + " " + (c.wayland ? c.wayland : "-"));
        set("SDL_VIDEODRIVER", c.driver);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(chooseVideoDriver(), c.ok);
        const char* chosen = getenv("SDL_VIDEODRIVER");
        if (c.chosen) {
            ASSERT_NE(chosen, nullptr);
            EXPECT_STREQ(chosen, c.chosen);
        } else {
            EXPECT_TRUE(chosen == nullptr || chosen[0] == '\0');
            EXPECT_NE(std::string(SDL_GetError()).find("no display"), std::string::npos);
        }
    }
}

}  // namespace

TEST(OpenGLScaling, AWindowTurnsItOffUnlessTheUserSetIt) {
    const struct {
        uint8_t fullscreen;
        const char* user;
        const char* set;  // null: left as it is
    } cases[] = {
        {0, nullptr, "0"},
        {1, nullptr, nullptr},
        {0, "1", nullptr},
        {0, "0", nullptr},
        {1, "0", nullptr},
        {0, "", nullptr},  // set, if to nothing: still the user's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fullscreen) + " " + (c.user ? c.user : "unset"));
        const char* set = openGLScalingFor(c.fullscreen, c.user);
        // Null is turned into a dash on both sides, so the text is compared rather than the
        // pointers, and a null result stays different from the value 0.
        EXPECT_EQ(std::string(set ? set : "-"), std::string(c.set ? c.set : "-"));
    }
}

TEST(OpenGLScaling, ChoosingSetsTheVariableOnlyForAWindowLeftToItself) {
    const char* before = getenv("SDL12COMPAT_OPENGL_SCALING");
    // Copied, because the pointer from getenv may no longer hold the old value once the variable
    // is changed.
    const std::string saved = before ? before : "";
    const bool wasSet = before != nullptr;
    unsetenv("SDL12COMPAT_OPENGL_SCALING");
    // The order matters: fullscreen is tried while the variable is still unset, since the windowed
    // call after it sets it to 0. The last call then finds a 1 and must leave it alone.
    chooseOpenGLScaling(1);
    EXPECT_EQ(getenv("SDL12COMPAT_OPENGL_SCALING"), nullptr);
    chooseOpenGLScaling(0);
    ASSERT_NE(getenv("SDL12COMPAT_OPENGL_SCALING"), nullptr);
    EXPECT_STREQ(getenv("SDL12COMPAT_OPENGL_SCALING"), "0");
    setenv("SDL12COMPAT_OPENGL_SCALING", "1", 1);
    chooseOpenGLScaling(0);
    EXPECT_STREQ(getenv("SDL12COMPAT_OPENGL_SCALING"), "1");
    if (wasSet) {
        setenv("SDL12COMPAT_OPENGL_SCALING", saved.c_str(), 1);
    } else {
        unsetenv("SDL12COMPAT_OPENGL_SCALING");
    }
}
