#include <gtest/gtest.h>

#include <string>

#include "base/FilePaths.h"

namespace {

// Paths as a person reads them: each name on its own, UTF-8 kept, Shift-JIS
// read as Shift-JIS, a byte neither reads spelt out.
TEST(ReadablePathTest, ReadsEachNameOnItsOwn) {
    const struct {
        std::string path, readable;
    } cases[] = {
        {"Open-/home/a/\xE6\x9D\xB1\xE4\xBA\xAC.csv", "Open-/home/a/\xE6\x9D\xB1\xE4\xBA\xAC.csv"},
        // A UTF-8 folder (ドキュメント's first two letters) above a Shift-JIS name.
        {"Open-/\xE3\x83\x89\xE3\x82\xAD/\x93\x8C\x8B\x9E.csv",
         "Open-/\xE3\x83\x89\xE3\x82\xAD/\xE6\x9D\xB1\xE4\xBA\xAC.csv"},
        {"/x/\xFF\x93\x8C.csv", "/x/%FF\xE6\x9D\xB1.csv"},
        {"/tail/\x93", "/tail/%93"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadablePath(c.path), c.readable) << c.path;
}

}  // namespace
