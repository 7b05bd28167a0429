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

// A path given on the command line, taken from the folder the program was
// started in. A trailing '/' says the name is a folder and stays, so that
// "a.csv/" never loads the file a.csv.
TEST(AbsolutePathTest, TakesARelativePathFromTheBase) {
    const struct {
        std::string path, base, absolute;
    } cases[] = {
        {"a.csv", "/home/u", "/home/u/a.csv"},
        {"./d//a.csv", "/home/u/", "/home/u/d/a.csv"},
        {"../a.csv", "/home/u", "/home/u/../a.csv"},
        {"a.csv/", "/home/u", "/home/u/a.csv/"},
        {"d/./", "/", "/d/"},
        {"/abs/a.csv", "/home/u", "/abs/a.csv"},
        {"a.csv", "", "a.csv"},
        {"", "/home/u", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path, c.base), c.absolute) << c.path << " from " << c.base;
}

}  // namespace
