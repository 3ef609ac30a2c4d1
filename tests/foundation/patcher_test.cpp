/*
 * Runs the patcher on real files in private folders. Each test writes the old file if it needs
 * one, puts the patch bytes into the globals PatchData and PatchDataSize through Transfer, calls
 * PatchDataFile or CreateBackupFile, and reads back what stands at the temporary path. The paths
 * come from InitPaths, which must run before any GetFilePath.
 */
#include "foundation/patcher.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "foundation/patch_data.h"
#include "foundation/paths.h"
#include "tests/support/support.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

// Program, user and temporary folders of their own, with the data file in use holding Content.
class TPatcherFixture : public ::testing::Test {
protected:
    TPatcherFixture() {
        InitPaths("");
        // As the transfer makes it before it writes the update.
        std::string Unused;
        MakeTemporaryFolder(Unused);
        OldPath = GetFilePath(FILE_OBJECT_TYPES, false);
        NewPath = GetFilePath(FILE_OBJECT_TYPES, true);
    }
    // The patch lives in globals, so it is dropped here, or the next test would start with it.
    ~TPatcherFixture() override {
        PatchData.reset();
        PatchDataSize = 0;
    }

    static void Write(const std::string& Path, const std::string& Content) {
        std::ofstream(Path, std::ios::binary) << Content;
    }
    // A missing file gives nullopt, which keeps it apart from an empty one: the empty patch must
    // leave a file of no bytes, a failed one no file.
    static std::optional<std::string> Read(const std::string& Path) {
        if (!std::filesystem::exists(Path)) return std::nullopt;
        std::ifstream Stream(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(Stream), {});
    }
    static void Transfer(const TBytes& Bytes) {
        PatchDataSize = static_cast<int>(Bytes.size());
        PatchData = std::make_unique<std::uint8_t[]>(Bytes.size());
        std::copy(Bytes.begin(), Bytes.end(), PatchData.get());
    }

    TPrivateFolders Folder;
    std::string OldPath, NewPath;
};
}  // namespace

TEST_F(TPatcherFixture, AppliesOperationsToTheOldFile) {
    // The top two bits choose the operation: 00 copies from the old file, 01 skips in it, 10
    // inserts literals, 11 inserts them and skips as many old bytes. The low six bits are the
    // length, but 0x3D, 0x3E and 0x3F there mean that it follows in one, two or four bytes, lowest
    // first. So 0x42, 0x03 skips ab and copies cde.
    struct {
        TBytes Patch;
        std::optional<std::string> Expected;  // nothing: the patch fails and no temporary file is left
    } Cases[] = {
        {{0x05}, "abcde"},
        {{0x42, 0x03}, "cde"},
        {{0x82, 'x', 'y', 0x01}, "xya"},
        {{0xC2, 'x', 'y', 0x01}, "xyc"},
        {{0x3D, 0x07}, "abcdefg"},
        {{0x3E, 0x07, 0x00}, "abcdefg"},
        {{0x3F, 0x03, 0x00, 0x00, 0x00, 0x81, 'z'}, "abcz"},
        {{}, ""},
        {{0x08}, std::nullopt},
        {{0x02, 0x08}, std::nullopt},
        // A skip past the 32-bit range must fail rather than wrap round to the start.
        {{0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, std::nullopt},
        // Length fields and literals that run past the end of the patch.
        {{0x82, 'x'}, std::nullopt},
        {{0x01, 0xFD, 0x02, 'x'}, std::nullopt},
        {{0x3D}, std::nullopt},
        {{0x3E, 0x07}, std::nullopt},
        {{0x05, 0xBF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}, std::nullopt},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Patch));
        Write(OldPath, "abcdefg");
        // Without this, the file of the case before could pass for the result of this one.
        std::filesystem::remove(NewPath);
        Transfer(Case.Patch);
        EXPECT_EQ(PatchDataFile(FILE_OBJECT_TYPES, 0), Case.Expected.has_value());
        EXPECT_EQ(Read(NewPath), Case.Expected);
        EXPECT_EQ(Read(OldPath), "abcdefg");
    }
}

TEST_F(TPatcherFixture, CopiesLargeRunsInChunks) {
    std::string Old;
    for (int Index = 0; Index < 20000; ++Index) Old += static_cast<char>(Index * 7);
    Write(OldPath, Old);
    // The lengths are stored lowest byte first: A0 1F is 0x1FA0, 8096, and 20 4E is 0x4E20, 20000,
    // the whole old file.
    for (const auto& [Patch, Length] : {std::pair{TBytes{0x3E, 0xA0, 0x1F}, 8096}, {TBytes{0x3E, 0x20, 0x4E}, 20000}}) {
        SCOPED_TRACE(Length);
        Transfer(Patch);
        EXPECT_TRUE(PatchDataFile(FILE_OBJECT_TYPES, 0));
        EXPECT_EQ(Read(NewPath), Old.substr(0, Length));
    }
}

TEST_F(TPatcherFixture, OldFileMustKeepTheExpectedSignature) {
    Write(OldPath, std::string("\x01\x02\x03\x04rest", 8));
    Write(NewPath, "earlier update");
    Transfer({0x08});
    // The signature is the old file's first four bytes, lowest first: 0x04030201. A mismatch must
    // leave the earlier update alone, whereas a patch that fails in its operations leaves no file.
    EXPECT_FALSE(PatchDataFile(FILE_OBJECT_TYPES, 0x04030202));
    EXPECT_EQ(Read(NewPath), "earlier update");
    EXPECT_TRUE(PatchDataFile(FILE_OBJECT_TYPES, 0x04030201));
    EXPECT_EQ(Read(NewPath), std::string("\x01\x02\x03\x04rest", 8));

    std::filesystem::remove(OldPath);
    EXPECT_FALSE(PatchDataFile(FILE_OBJECT_TYPES, 0));
}

TEST_F(TPatcherFixture, BackupFileHoldsTheTransferredBytes) {
    for (const TBytes& Bytes : {TBytes{}, TBytes{0, 'a', 0xFF}}) {
        SCOPED_TRACE(Bytes.size());
        Transfer(Bytes);
        EXPECT_TRUE(CreateBackupFile(FILE_SPRITES));
        EXPECT_EQ(Read(GetFilePath(FILE_SPRITES, true)), std::string(Bytes.begin(), Bytes.end()));
    }
}

TEST_F(TPatcherFixture, PathsTooLongToBuildFailWithoutThrowing) {
    Write(OldPath, "abcdefg");
    // A temporary folder that the system still accepts, but too deep for the names of the files in it.
    std::string Cache = Folder.path();
    while (Cache.size() < 4079) Cache += "/" + std::string(std::min<std::size_t>(200, 4078 - Cache.size()), 'c');
    // The loop ends at 4079 characters, in names of at most 200, so a file name added to it passes
    // the 4096 of Linux's PATH_MAX. InitPaths runs again because the fixture called it before this
    // setting.
    setenv("XDG_CACHE_HOME", Cache.c_str(), 1);
    InitPaths("");
    Transfer({0x05});
    EXPECT_FALSE(PatchDataFile(FILE_OBJECT_TYPES, 0));
    EXPECT_FALSE(CreateBackupFile(FILE_OBJECT_TYPES));
}
