// The library says which headers it was built with.
#include <gtest/gtest.h>

#include <string>

#include "zepdec/version.h"

namespace {

TEST(Version, IsTheOneOfTheHeaders)
{
    const std::string numbers = std::to_string(ZEPDEC_VERSION_MAJOR) + '.' +
                                std::to_string(ZEPDEC_VERSION_MINOR) + '.' +
                                std::to_string(ZEPDEC_VERSION_PATCH);
    EXPECT_EQ(ZEPDEC_VERSION, numbers);
    EXPECT_STREQ(zepdec_version(), ZEPDEC_VERSION);
}

}  // namespace
