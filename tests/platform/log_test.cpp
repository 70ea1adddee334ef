#include <gtest/gtest.h>

#include "platform/log_level.h"
#include "tests/support/scoped_platform.h"

namespace {

constexpr const char* kLogTag = "tag";

TEST(Log, FollowsTheLevelPropertyAndFormatsNothingBelowIt)
{
    const test::LogCapture log;
    int formatted = 0;
    for (const char* level : {"", "0", "junk", "0x3"}) {
        const test::ScopedProperty property(platform::kLogLevelProperty, level);
        ZEP_LOGD("debug at '%s'", level);
        ZEP_LOGV("verbose %d", ++formatted);
    }
    EXPECT_EQ(log.text(),
              "tag: debug at ''\ntag: debug at 'junk'\ntag: debug at '0x3'\ntag: verbose 1\n");
}

}  // namespace
