#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

#include "FakePlatform.h"

// No handler shows a message while its progress box is still up: every core
// test fails where one does, whatever else it checks.

namespace {

const bool installed = [] {
    MessageOverAProgressBox = [](const AnsiString& text) {
        ADD_FAILURE() << "a message shown while a progress box is up: " << text;
    };
    return true;
}();

TEST(NoMessageOverABoxTest, AMessageOverABoxFailsTheTest) {
    ASSERT_TRUE(installed);
    FakePlatform platform;
    const std::unique_ptr<Progress> box = platform.BeginProgress("box");
    EXPECT_NONFATAL_FAILURE(platform.ShowMessage("message"), "a message shown while a progress box is up");
}

}  // namespace
