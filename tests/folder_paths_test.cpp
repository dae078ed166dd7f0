// A folder's one full path and whether files may be made in it, on every
// system: the path a rounds record names a folder's runs by, and the check
// that decides where a record and a page go.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system_file.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

namespace fs = std::filesystem;

TEST(FolderPaths, EverySpellingOfAFolderHasOneFullPath) {
    test_support::scratch_directory directory;
    fs::create_directories(directory.file("a/b"));
    const std::string one = system_file::canonical_path(directory.file("a").c_str());
    ASSERT_FALSE(one.empty());
    EXPECT_TRUE(fs::path(one).is_absolute()) << one;
    // Run from inside the scratch folder, as a user types them.
    const test_support::current_directory inside(directory.path());
    std::vector<std::string> spellings = {"a", "./a", "a/", "a/b/..", "a/./b/../."};
    if (system_file::path_separator == '\\') {
        // As cmd.exe and PowerShell users type them.
        spellings.insert(spellings.end(), {".\\a", "a\\", "a\\b\\..", ".\\a\\.\\b\\..\\."});
    }
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(system_file::canonical_path(spelling.c_str()), one);
    }
    const std::string written = system_file::canonical_path("a/b");
    EXPECT_EQ(written.find(".."), std::string::npos) << written;
    EXPECT_EQ(fs::path(written).parent_path().string(), one);
    EXPECT_EQ(system_file::canonical_path("not-there"), "");
}

// Only where a file can be made: a folder, never a file or nothing; and
// the check leaves nothing behind in the folder.
TEST(FolderPaths, MayWriteInTellsAFolderFilesCanBeMadeIn) {
    test_support::scratch_directory directory;
    std::ofstream(directory.file("file")) << "x";
    EXPECT_TRUE(system_file::may_write_in(directory.path().c_str()));
    EXPECT_FALSE(system_file::may_write_in(directory.file("file").c_str()));
    EXPECT_FALSE(system_file::may_write_in(directory.file("not-there").c_str()));
    EXPECT_EQ(directory.entries(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace strovane
