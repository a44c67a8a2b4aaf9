// The sound effects on the dummy audio driver: loading, a missing file, and
// playing with no chunk or no free channel.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/sound.h"
#include "unit/scratch_dir.h"

namespace {

// Plays effects through SDL_mixer on SDL's dummy driver, so no sound hardware is needed. The
// fixture opens the audio and copies one real effect into the scratch data/, which leaves every
// other effect name missing. Results are read from the Sound's chunk and channel and from the
// messages on standard output.
class SoundTest : public ScratchDirTest {
protected:
    void SetUp() override {
        ScratchDirTest::SetUp();
        // Must come before openAudio, as SDL reads the variable when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(openAudio(), 1) << SDL_GetError();
        std::string copy = std::string("cp '") + CUBEWELL_SOURCE_DIR + "/data/BlockHit.wav' data/";
        ASSERT_EQ(system(copy.c_str()), 0);
    }
    // The program keeps its chunks until it exits; a test frees its own.
    void TearDown() override {
        // Playback stops first, then the chunk is freed while the mixer is still open.
        Mix_HaltChannel(-1);
        if (sound.chunk != nullptr) Mix_FreeChunk(sound.chunk);
        Mix_CloseAudio();
        closeAudio();
        ScratchDirTest::TearDown();
    }

    Audio owner;
    Sound sound;
};

TEST_F(SoundTest, ALoadedEffectPlaysAtFullVolume) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadSound(sound, "BlockHit.wav"), 1);
    ASSERT_NE(sound.chunk, nullptr);
    // A volume of -1 asks for the current value without changing it; 128 is SDL_mixer's maximum.
    EXPECT_EQ(Mix_VolumeChunk(sound.chunk, -1), 128);
    EXPECT_EQ(playSound(sound), 1);
    EXPECT_GE(sound.channel, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SoundTest, AMissingFileLeavesTheEffectSilentAndSaysSoWhenPlayed) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadSound(sound, "RowDone.wav"), 1);
    EXPECT_EQ(sound.chunk, nullptr);
    EXPECT_EQ(playSound(sound), 1);
    EXPECT_EQ(sound.channel, -1);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind from position 0 can match just at the start, so this tests a prefix.
    EXPECT_EQ(out.rfind("Mix_LoadWAV: ", 0), 0u) << out;
    EXPECT_NE(out.find("\nMix_PlayChannel: "), std::string::npos) << out;
}

TEST_F(SoundTest, ANinthEffectWithEightChannelsBusyIsReported) {
    loadSound(sound, "BlockHit.wav");
    ASSERT_NE(sound.chunk, nullptr);
    testing::internal::CaptureStdout();
    // Relies on the effect still sounding throughout the loop: the plays take channels 0 to 7 in
    // turn, and the ninth finds none free.
    for (int i = 0; i < 8; ++i) {
        playSound(sound);
        EXPECT_EQ(sound.channel, i);
    }
    playSound(sound);
    EXPECT_EQ(sound.channel, -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Mix_PlayChannel: ", 0), 0u) << out;
}

}  // namespace
