// The lock two running games take around their saves: had at once when
// free, refused after the wait while another process holds it, had again at
// once when its holder is killed, and never waited for when it cannot exist.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "platform/file_lock.h"
#include "unit/lock_holder.h"
#include "unit/scratch_dir.h"

namespace {

class FileLockTest : public ScratchDirTest {};

TEST_F(FileLockTest, HeldOnlyWhenNoLivingProcessHoldsIt) {
    const std::string path = "data/HiScores.lock";
    {
        FileLock lock(path, 0);
        EXPECT_EQ(lock.state(), FileLockHeld) << "a free lock";
    }
    {
        FileLock again(path, 0);
        EXPECT_EQ(again.state(), FileLockHeld) << "let go by the one before";
    }
    {
        LockHolder other(path);
        FileLock lock(path, 50);
        EXPECT_EQ(lock.state(), FileLockBusy) << "held by another process for the whole wait";
    }
    {
        LockHolder crashed(path);
        crashed.end(SIGKILL);
        FileLock lock(path, 0);
        EXPECT_EQ(lock.state(), FileLockHeld) << "its holder killed, without waiting";
    }
    FileLock nowhere("data/missing/HiScores.lock", 20 * 1000);
    EXPECT_EQ(nowhere.state(), FileLockUnavailable) << "no directory for it: no wait at all";
}

}  // namespace
