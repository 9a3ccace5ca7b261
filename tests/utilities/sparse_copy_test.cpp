#include "support/test_env.h"
#include "utilities/file_copy.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The byte at an offset of a file.
char ByteAt(const std::string& path, std::uint64_t offset) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<char>(file.get());
}

std::uint64_t AllocatedBytes(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

// A sparse file's holes stay holes in its copy: a copy of a huge, mostly
// empty file takes no more disk than the original. Holes inside and at the
// end, data at the start and in the middle.
TEST(SparseCopy, HolesStayHoles) {
    TempDir dir;
    const std::string source = dir.file("sparse");
    constexpr std::uint64_t kSize = 256ull << 20;
    constexpr std::uint64_t kMiddle = 100ull << 20;
    {
        std::ofstream file(source, std::ios::binary);
        file << "start";
        file.seekp(static_cast<std::streamoff>(kMiddle));
        file << "middle";
    }
    fs::resize_file(source, kSize);
    if (AllocatedBytes(source) > (1u << 20))
        GTEST_SKIP() << "this file system keeps no holes";

    // Within the file system the host copies; into another one (a memory
    // file system, when there is one) the bytes pass through the program.
    std::vector<std::string> copies = {dir.file("copy")};
    if (fs::is_directory("/dev/shm"))
        copies.push_back("/dev/shm/vesk-sparse-copy-" + std::to_string(getpid()));
    for (const std::string& copy : copies) {
        SCOPED_TRACE(copy);
        ASSERT_TRUE(CopyFileToPath(source, copy, [] { return false; }, false));
        EXPECT_EQ(fs::file_size(copy), kSize);
        EXPECT_LT(AllocatedBytes(copy), 8u << 20);
        EXPECT_EQ(ByteAt(copy, 0), 's');
        EXPECT_EQ(ByteAt(copy, 5), '\0');
        EXPECT_EQ(ByteAt(copy, kMiddle + 5), 'e');
        EXPECT_EQ(ByteAt(copy, kSize - 1), '\0');
        fs::remove(copy);
    }
}

} // namespace
