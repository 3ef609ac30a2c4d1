#include "foundation/checked_copies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "foundation/paths.h"
#include "tests/support/support.h"

namespace {
int CopyReads = 0;
bool CopyIsSound = true;

bool CountedCheck(const char*) {
    ++CopyReads;
    return CopyIsSound;
}

std::string Content(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

class CheckedCopies : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths("");
        CopyReads = 0;
        CopyIsSound = true;
    }
    // Reads made by one check of the copy under Context.
    static int readsOfACheck(std::uint32_t Context = 0) {
        const int Before = CopyReads;
        CheckedCopyIsUsable(GetUserFilePath("Olvek.spr"), Context, CountedCheck);
        return CopyReads - Before;
    }
    // A copy written an hour ago, as an update of an earlier session leaves it.
    static void writeCopy(const std::string& Text, const std::string& Path = GetUserFilePath("Olvek.spr")) {
        std::ofstream(Path, std::ios::binary) << Text;
        std::filesystem::last_write_time(Path, Earlier);
    }

    static inline const std::filesystem::file_time_type Earlier =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    TPrivateFolders Folders;
};
}  // namespace

// A copy found sound is not read again until its size, modification time, change time or file changes, or what its
// check depends on; a record that is damaged, planted or of the earlier form only means that the copy is read.
TEST_F(CheckedCopies, ASoundCopyIsReadAgainOnlyAfterItChanged) {
    const std::string Copy = GetUserFilePath("Olvek.spr"), Record = GetUserFilePath("CheckedCopies.txt");
    const std::string Outside = Folders.file("outside.txt");
    struct {
        const char* Change;
        void (*Apply)(const std::string& Copy, const std::string& Record, const std::string& Outside);
        std::uint32_t Context;
        int Reads;
    } Cases[] = {
        {"nothing", [](const std::string&, const std::string&, const std::string&) {}, 7, 0},
        {"the size",
         [](const std::string& Copy, const std::string&, const std::string&) { writeCopy("sprites!", Copy); }, 7, 1},
        {"the modification time",
         [](const std::string& Copy, const std::string&, const std::string&) {
             std::filesystem::last_write_time(Copy, Earlier - std::chrono::minutes(1));
         },
         7, 1},
        {"the file, its content and time kept",
         [](const std::string& Copy, const std::string&, const std::string&) {
             // Made beside it and renamed over it, as an update is: a new file while the old one still stands.
             writeCopy("sprites", Copy + ".new");
             std::filesystem::rename(Copy + ".new", Copy);
         },
         7, 1},
        {"the content in place, its size and modification time kept",
         [](const std::string& Copy, const std::string&, const std::string&) {
             // The file system's clock ticks coarsely: the change must fall in a later tick than the check.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             std::ofstream(Copy, std::ios::binary | std::ios::in) << "SPRITES";
             std::filesystem::last_write_time(Copy, Earlier);
         },
         7, 1},
        {"a record of the earlier form, without the change time",
         [](const std::string& Copy, const std::string& Record, const std::string&) {
             struct stat Status {};
             ASSERT_EQ(stat(Copy.c_str(), &Status), 0);
             std::ostringstream Line;
             Line << "Olvek.spr " << Status.st_size << ' '
                  << Status.st_mtim.tv_sec * 1000000000LL + Status.st_mtim.tv_nsec << ' ' << Status.st_dev << ' '
                  << Status.st_ino << " 7\n";
             std::ofstream(Record, std::ios::binary) << Line.str();
         },
         7, 1},
        {"what the check depends on", [](const std::string&, const std::string&, const std::string&) {}, 8, 1},
        {"a damaged record",
         [](const std::string&, const std::string& Record, const std::string&) {
             std::ofstream(Record, std::ios::binary) << "Olvek.spr 7 x\n\xff\xfe garbage";
         },
         7, 1},
        {"a link another user planted in the record's place",
         [](const std::string&, const std::string& Record, const std::string& Outside) {
             std::filesystem::remove(Record);
             std::filesystem::create_symlink(Outside, Record);
             lchown(Record.c_str(), 65534, 65534);
         },
         7, 1},
    };
    std::ofstream(Outside) << "not ours";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Change);
        if (std::string(Case.Change).find("another user") != std::string::npos && !TPlantedLink::isAnotherUsers())
            continue;  // only root may make a link of another user
        std::filesystem::remove(Record);
        writeCopy("sprites", Copy);
        EXPECT_EQ(readsOfACheck(7), 1);
        EXPECT_EQ(readsOfACheck(7), 0);
        Case.Apply(Copy, Record, Outside);
        EXPECT_EQ(readsOfACheck(Case.Context), Case.Reads);
        EXPECT_EQ(readsOfACheck(Case.Context), 0);
        EXPECT_FALSE(std::filesystem::is_symlink(Record));
    }
    EXPECT_EQ(Content(Outside), "not ours");
}

// Only a yes is remembered, and only for a copy that has not changed moments before its check, as a change that
// follows at once may keep the time the file system gave the first.
TEST_F(CheckedCopies, ADamagedOrFreshCopyIsReadAtEveryCheck) {
    writeCopy("sprites");
    CopyIsSound = false;
    EXPECT_EQ(readsOfACheck(), 1);
    EXPECT_EQ(readsOfACheck(), 1);
    CopyIsSound = true;
    std::ofstream(GetUserFilePath("Olvek.spr"), std::ios::binary) << "sprites";
    EXPECT_EQ(readsOfACheck(), 1);
    EXPECT_EQ(readsOfACheck(), 1);
}
