#include "platform/host/dos_files.h"
#include "support/test_env.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// A replacement is made beside the file a link leads to and takes that file's
// place with its permission bits; the link stays a link, and until then the
// old file keeps its text.
TEST(Replacement, TakesTheLinkedFilesPlaceAndMode) {
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    WriteFile(dir.file("sub/f"), "old");
    fs::permissions(dir.path() / "sub/f", static_cast<fs::perms>(0640));
    fs::create_symlink("sub/f", dir.path() / "l");

    std::optional<std::string> replacement = DosCreateReplacement(dir.file("l"));
    ASSERT_TRUE(replacement);
    EXPECT_EQ(fs::path(*replacement).parent_path(), dir.path() / "sub");
    WriteFile(*replacement, "new");
    EXPECT_EQ(ReadFile(dir.file("sub/f")), "old");
    ASSERT_TRUE(DosReplaceFile(*replacement, dir.file("l")));

    EXPECT_TRUE(fs::is_symlink(dir.path() / "l"));
    EXPECT_EQ(ReadFile(dir.file("sub/f")), "new");
    EXPECT_EQ(fs::status(dir.path() / "sub/f").permissions() & fs::perms::all,
              static_cast<fs::perms>(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "sub"), fs::directory_iterator()),
              1);
    EXPECT_FALSE(DosCreateReplacement(dir.file("nosuch")));
}

} // namespace
