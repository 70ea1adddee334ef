#include <gtest/gtest.h>

#include "platform/log_level.h"
#include "tests/support/scoped_platform.h"

namespace {

constexpr const char* kLogTag = "tag";

TEST(Log, FollowsTheLevelPropertyAndFormatsNothingBelowIt)
{
    const test::LogCapture log;
    int formatted = 0;
    // Unset or no number, the level is the host's: warnings and errors only.
    for (const char* level : {"", "junk", "0", "2", "0x3"}) {
        const test::ScopedProperty property(platform::kLogLevelProperty, level);
        ZEP_LOGW("warning at '%s'", level);
        ZEP_LOGD("debug at '%s'", level);
        ZEP_LOGV("verbose %d", ++formatted);
    }
    EXPECT_EQ(log.text(),
              "tag: warning at ''\ntag: warning at 'junk'\ntag: warning at '0'\n"
              "tag: warning at '2'\ntag: debug at '2'\n"
              "tag: warning at '0x3'\ntag: debug at '0x3'\ntag: verbose 1\n");
}

}  // namespace
