// The control layer's start and stop over the forged data files in private folders: the configuration file read
// at the start (an unreadable one told in a box) and written at the stop, a start without the object types, and
// data files the start refuses.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/control.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/checked_copies.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "graphics/sprite_file.h"
#include "tests/support/startup/shell_driver.h"
#include "world/automap.h"
#include "world/object_types.h"
#include "world/world_hooks.h"

namespace {
constexpr const char* PLAIN_TEXT =
    "Olvek could not load the configuration file.\n\nAll settings in the options menu such as your\nhotkeys have been "
    "reset.";
constexpr const char* NEWER_TEXT =
    "Olvek could not load the configuration file as it\nbelongs to an Olvek client newer than this one.\n\nAll "
    "settings in the options menu such as your\nhotkeys have been reset.";

class ControlStart : public ::testing::Test {
protected:
    void SetUp() override {
        TShellDriver::linkDataFiles(Folders);
        InitPaths("");
        Preferences = TPreferences();
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        ExitControl();
        Preferences = TPreferences();
        GetControlMessageQueue().clear();
    }

    static std::string configurationPath() { return GetFilePath(FILE_CONFIGURATION, false); }
    static void writeConfiguration(const std::string& Text) {
        std::ofstream(configurationPath(), std::ios::binary) << Text;
    }
    static std::string readConfiguration() {
        std::ifstream File(configurationPath(), std::ios::binary);
        std::ostringstream Content;
        Content << File.rdbuf();
        return Content.str();
    }

    TPrivateFolders Folders;
};
}  // namespace

TEST_F(ControlStart, AnUnreadableConfigurationIsToldInABoxAndTheDefaultsHold) {
    struct {
        const char* File;
        const char* Text;  // null: no box
    } Cases[] = {
        {"LightEffects = 1\r\n", PLAIN_TEXT},
        {"Version = 1098\r\nLightEffects = 1\r\n", PLAIN_TEXT},
        {"Version = 1099\r\nLightEffects = 1\r\n", NEWER_TEXT},
        {"Version = 1098\r\nLightEffects = no\r\n", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        writeConfiguration(Case.File);
        InitControl(false);
        if (Case.Text == nullptr) {
            EXPECT_EQ(GetControlMessageQueue().size(), 0);
            EXPECT_FALSE(Preferences.LightEffects);
        } else {
            ASSERT_EQ(GetControlMessageQueue().size(), 1);
            const CMessageQueue::TMessageData& Box = PeekControlMessage();
            EXPECT_EQ(Box.Type, MESSAGE_BOX);
            EXPECT_STREQ(Box.Data1.pointer<const char>(), "Loading configuration failed");
            // The box names the copy the unreadable file is kept as.
            EXPECT_EQ(std::string(Box.Data2.pointer<const char>()), std::string(Case.Text) + "\n\nYour file '" +
                                                                        configurationPath() + "' is kept as '" +
                                                                        configurationPath() + ".bad'.");
            EXPECT_TRUE(Preferences.LightEffects);
        }
        ExitControl();
        GetControlMessageQueue().clear();
        // The stop wrote a readable file of this version; the unreadable one was kept aside.
        EXPECT_EQ(readConfiguration().find("Version = 1098\r\n"), readConfiguration().find("Version"));
        int Version = 0;
        EXPECT_TRUE(ReadConfiguration(Version));
        EXPECT_EQ(std::filesystem::exists(configurationPath() + ".bad"), Case.Text != nullptr);
        std::filesystem::remove(configurationPath() + ".bad");
        Preferences = TPreferences();
    }
}

TEST_F(ControlStart, StartsWithoutTheObjectTypesAndTakesTheGameMasterFlag) {
    std::filesystem::remove(Folders.file("program/Olvek.dat"));
    InitControl(true);
    EXPECT_TRUE(Preferences.GameMaster);
    EXPECT_TRUE(Preferences.ConfigurationRead);
    ExitControl();
    ExitControl();  // a second stop does nothing
    EXPECT_NE(readConfiguration().find("Version = 1098"), std::string::npos);
}

namespace {
std::string DemoFile(const char* Name) {
    std::ifstream File(std::string(OLVEK_DATA_DIR) + "/" + Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

void PutQuad(std::string& Bytes, std::size_t At, std::uint32_t Value) {
    for (int Byte = 0; Byte < 4; ++Byte) Bytes[At + Byte] = char(Value >> 8 * Byte & 0xFF);
}

std::uint32_t GetQuad(const std::string& Bytes, std::size_t At) {
    std::uint32_t Value = 0;
    for (int Byte = 3; Byte >= 0; --Byte) Value = Value << 8 | std::uint8_t(Bytes[At + Byte]);
    return Value;
}

// The demo sprites with the last sprite's record placed past the file's end.
std::string SpritesPastTheEnd() {
    std::string Sprites = DemoFile("Olvek.spr");
    PutQuad(Sprites, 4 + 4 * GetQuad(Sprites, 4), std::uint32_t(Sprites.size() + 100));
    return Sprites;
}

// The demo sprites with the first run of the first sprite that has one starting past the tile's last pixel.
std::string SpritesWithABrokenRun() {
    std::string Sprites = DemoFile("Olvek.spr");
    for (std::uint32_t Sprite = 0; Sprite < GetQuad(Sprites, 4); ++Sprite) {
        const std::uint32_t Offset = GetQuad(Sprites, 8 + 4 * Sprite);
        if (Offset == 0 || (std::uint8_t(Sprites[Offset + 3]) | std::uint8_t(Sprites[Offset + 4]) << 8) < 4) continue;
        PutQuad(Sprites, Offset + 5, 1024 | 1u << 16);  // 1024 pixels skipped, then one drawn
        break;
    }
    return Sprites;
}
}  // namespace

// A damaged copy of a data file in the user folder (a full disk, a copy by hand) is set aside as "<name>.bad" and
// the installed file read instead, with a box that says so; one that cannot be renamed is passed over for the run,
// and the box asks the player to remove it.
TEST_F(ControlStart, ADamagedUserCopyIsSetAsideAndTheInstalledFileRead) {
    const std::string Types = DemoFile("Olvek.dat");
    struct {
        const char* Situation;
        unsigned File;
        std::string Content;  // null first byte and nothing else: a folder in its place
        bool Renamable;
    } Cases[] = {
        {"empty types", FILE_OBJECT_TYPES, "", true},
        {"types cut in half", FILE_OBJECT_TYPES, Types.substr(0, Types.size() / 2), true},
        {"garbage for types", FILE_OBJECT_TYPES, std::string(5000, '\x5a'), true},
        {"a folder for the types", FILE_OBJECT_TYPES, std::string(1, '\0'), true},
        {"sprites cut short", FILE_SPRITES, DemoFile("Olvek.spr").substr(0, 5000), true},
        {"a sprite past the file's end", FILE_SPRITES, SpritesPastTheEnd(), true},
        {"a sprite run past the last pixel", FILE_SPRITES, SpritesWithABrokenRun(), true},
        {"pictures cut short", FILE_PICTURES, DemoFile("Olvek.pic").substr(0, 100000), true},
        {"a copy that cannot be renamed", FILE_SPRITES, SpritesPastTheEnd(), false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        InitPaths("");
        const std::string Installed = GetFilePath(Case.File, false);
        const std::string Name = Installed.substr(Installed.rfind('/') + 1);
        const std::string Copy = GetUserFilePath(Name.c_str()), Aside = Copy + ".bad";
        if (Case.Content == std::string(1, '\0'))
            std::filesystem::create_directories(Copy + "/inside");
        else
            std::ofstream(Copy, std::ios::binary) << Case.Content;
        if (!Case.Renamable) std::filesystem::create_directories(Aside + "/inside");
        InitControl(false);
        EXPECT_EQ(GetFilePath(Case.File, false), Installed);
        ASSERT_EQ(GetControlMessageQueue().size(), 1);
        const CMessageQueue::TMessageData& Box = PeekControlMessage();
        EXPECT_EQ(Box.Type, MESSAGE_BOX);
        EXPECT_STREQ(Box.Data1.pointer<const char>(), "Damaged data file");
        const std::string Said = "Your copy of " + Name + " in the user folder is damaged:\n'" + Copy + "'\n\n";
        if (Case.Renamable) {
            EXPECT_EQ(Box.Data2.pointer<const char>(),
                      Said + "It has been renamed to '" + Name + ".bad', and Olvek uses the installed file.\n" +
                          "Should the server have a newer one, it is sent at the next login.");
            EXPECT_FALSE(std::filesystem::exists(Copy));
        } else {
            EXPECT_EQ(Box.Data2.pointer<const char>(), Said + "Olvek uses the installed file, but cannot rename the "
                                                              "copy (Is a directory).\nPlease remove it.");
            EXPECT_TRUE(std::filesystem::exists(Copy));
        }
        ExitControl();
        GetControlMessageQueue().clear();
        std::filesystem::remove_all(Copy);
        std::filesystem::remove_all(Aside);
    }
    // A sound copy is read as it is.
    InitPaths("");
    std::ofstream(GetUserFilePath("Olvek.spr"), std::ios::binary) << DemoFile("Olvek.spr");
    InitControl(false);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(std::string(GetFilePath(FILE_SPRITES, false)), GetUserFilePath("Olvek.spr"));
}

// A copy found sound is remembered and not read at the next start; damaged after that, it is read again and set aside
// all the same.
TEST_F(ControlStart, ACopyDamagedAfterItWasFoundSoundIsSetAside) {
    const std::string Copy = GetUserFilePath("Olvek.spr");
    const auto Earlier = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::ofstream(Copy, std::ios::binary) << DemoFile("Olvek.spr");
    std::filesystem::last_write_time(Copy, Earlier);
    InitControl(false);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    ExitControl();
    EXPECT_TRUE(std::filesystem::exists(GetUserFilePath("CheckedCopies.txt")));

    std::ofstream(Copy, std::ios::binary) << SpritesPastTheEnd();
    InitPaths("");
    InitControl(false);
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_STREQ(PeekControlMessage().Data1.pointer<const char>(), "Damaged data file");
    EXPECT_TRUE(std::filesystem::exists(Copy + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(Copy));
}

namespace {
const auto AnHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);

// Each data file damaged where its size stays: the types' first counts, the sprite count, the picture count. The
// start's check and the load both find each.
std::string TypesWithHugeCounts() {
    std::string Types = DemoFile("Olvek.dat");
    PutQuad(Types, 4, 0xFFFFFFFF);
    return Types;
}
std::string SpritesCountedPastTheEnd() {
    std::string Sprites = DemoFile("Olvek.spr");
    PutQuad(Sprites, 4, 0x7FFFFFFF);
    return Sprites;
}
std::string PicturesCountedPastTheEnd() {
    std::string Pictures = DemoFile("Olvek.pic");
    Pictures[4] = Pictures[5] = char(0xFF);
    return Pictures;
}

// Written over the copy in place: the same file, its size and modification time kept (as `touch -r` keeps it).
void DamageInPlace(const std::string& Copy, const std::string& Damaged) {
    ASSERT_EQ(Damaged.size(), std::filesystem::file_size(Copy));
    std::fstream(Copy, std::ios::in | std::ios::out | std::ios::binary) << Damaged;
    std::filesystem::last_write_time(Copy, AnHourAgo);
}

// A sound copy of the demo file Name in the user folder, as an update of an earlier session leaves it.
std::string WriteSoundCopy(const char* Name) {
    const std::string Copy = GetUserFilePath(Name);
    std::ofstream(Copy, std::ios::binary) << DemoFile(Name);
    std::filesystem::last_write_time(Copy, AnHourAgo);
    return Copy;
}

void ExpectSetAsideWithTheBox(const std::string& Copy) {
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_STREQ(PeekControlMessage().Data1.pointer<const char>(), "Damaged data file");
    EXPECT_THAT(PeekControlMessage().Data2.pointer<const char>(), ::testing::HasSubstr("renamed to"));
    EXPECT_TRUE(std::filesystem::exists(Copy + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(Copy));
}

struct TDamage {
    unsigned File;
    const char* Name;
    std::string (*Damaged)();
} const DAMAGES_IN_PLACE[] = {
    {FILE_OBJECT_TYPES, "Olvek.dat", TypesWithHugeCounts},
    {FILE_SPRITES, "Olvek.spr", SpritesCountedPastTheEnd},
    {FILE_PICTURES, "Olvek.pic", PicturesCountedPastTheEnd},
};
}  // namespace

// A copy found sound and remembered so, then damaged in place with its size and modification time kept, is checked
// again at the next start (its change time moved on) and set aside: the player is not sent to re-install at every
// start.
TEST_F(ControlStart, ACopyDamagedInPlaceWithItsSizeAndTimeKeptIsSetAsideAtTheNextStart) {
    for (const TDamage& Case : DAMAGES_IN_PLACE) {
        SCOPED_TRACE(Case.Name);
        InitPaths("");
        const std::string Copy = WriteSoundCopy(Case.Name);
        InitControl(false);
        EXPECT_EQ(GetControlMessageQueue().size(), 0);
        ExitControl();
        // The file system's clock ticks coarsely: the damage falls in a later tick than the check.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DamageInPlace(Copy, Case.Damaged());
        InitPaths("");
        EXPECT_EQ(FatalCode([] { InitControl(false); }), 0);
        ExpectSetAsideWithTheBox(Copy);
        EXPECT_NE(GetFilePath(Case.File, false), Copy);
        ExitControl();
        GetControlMessageQueue().clear();
        std::filesystem::remove(Copy + ".bad");
    }
}

// A copy that passes its check and still fails where it is loaded (here its record says sound, as one made within
// the file system's clock tick of a change could) is set aside with the same box, and the start goes on with the
// installed file rather than asking for a re-install that could not help.
TEST_F(ControlStart, ACopyBrokenWhereItIsLoadedIsSetAsideAndTheStartGoesOn) {
    const std::uint32_t TypesSignature = GetQuad(DemoFile("Olvek.dat"), 0);
    for (const TDamage& Case : DAMAGES_IN_PLACE) {
        SCOPED_TRACE(Case.Name);
        InitPaths("");
        const std::string Copy = WriteSoundCopy(Case.Name);
        DamageInPlace(Copy, Case.Damaged());
        CheckedCopyIsUsable(Copy, Case.File == FILE_SPRITES ? TypesSignature : 0, [](const char*) { return true; });
        EXPECT_EQ(FatalCode([] { InitControl(false); }), 0);
        ExpectSetAsideWithTheBox(Copy);
        EXPECT_NE(GetFilePath(Case.File, false), Copy);
        ExitControl();
        GetControlMessageQueue().clear();
        std::filesystem::remove(Copy + ".bad");
    }
}

// A sound copy damaged during the session is found where a sprite or picture tile is drawn from it: set aside with
// the same box, and drawing goes on from the installed file of the same version. A copy of another version cannot
// be swapped for the installed file within the session: the session ends once, with a box that says so and that the
// next start reads the installed file, which it does.
TEST_F(ControlStart, ACopyBrokenWhileDrawingFromItIsSetAsideAndTheInstalledFileTakesItsPlace) {
    struct {
        const char* Name;
        bool OtherVersion;
        void (*Draw)();
        int Code;
    } Cases[] = {
        {"Olvek.spr", false, [] { ReadSprite(1, std::vector<std::uint8_t>(RGB_TILE_BYTES).data()); }, 0},
        {"Olvek.pic", false, [] { ReadPictureTile(1, 0, 0, std::vector<std::uint8_t>(RGBA_TILE_BYTES).data(), true); },
         0},
        {"Olvek.spr", true, [] { ReadSprite(1, std::vector<std::uint8_t>(RGB_TILE_BYTES).data()); },
         FATAL_SPR_FILE_BROKEN},
        {"Olvek.pic", true, [] { ReadPictureTile(1, 0, 0, std::vector<std::uint8_t>(RGBA_TILE_BYTES).data(), true); },
         FATAL_PIC_FILE_BROKEN},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Name) + (Case.OtherVersion ? " of another version" : ""));
        InitPaths("");
        const std::string Copy = WriteSoundCopy(Case.Name);
        std::string Content = DemoFile(Case.Name);
        if (Case.OtherVersion) Content[0] = char(Content[0] ^ 0x5a);
        std::ofstream(Copy, std::ios::binary) << Content;
        InitControl(false);
        ASSERT_EQ(GetControlMessageQueue().size(), 0);
        // The first record drawn: sprite 1's or picture 1's first tile, its runs now passing the last pixel.
        const bool Sprites = std::string(Case.Name) == "Olvek.spr";
        const std::size_t Record = Sprites ? GetSprite(1).Offset + 3 : GetPicture(1).Offsets[0];
        ASSERT_NE(Record, 3u);
        PutQuad(Content, Record, 4 | 0xFFFFu << 16);
        Content[Record + 4] = 1;
        Content[Record + 5] = 0;
        DamageInPlace(Copy, Content);
        EXPECT_EQ(FatalCode(Case.Draw), Case.Code);
        ExpectSetAsideWithTheBox(Copy);
        if (Case.Code == 0) {
            EXPECT_EQ(FatalCode(Case.Draw), 0);
        } else {
            EXPECT_EQ(GetProgramErrorText(Case.Code),
                      "Your copy of " + std::string(Case.Name) + " in the user folder is damaged:\n'" + Copy + "'");
            EXPECT_EQ(GetProgramErrorHint(Case.Code), "It has been renamed to '" + std::string(Case.Name) +
                                                          ".bad'. Please start Olvek again:\nit reads the installed file.");
            ClearProgramErrorDetail();
        }
        ExitControl();
        GetControlMessageQueue().clear();
        InitPaths("");
        InitControl(false);
        EXPECT_EQ(GetControlMessageQueue().size(), 0);
        EXPECT_EQ(FatalCode(Case.Draw), 0);
        ExitControl();
        std::filesystem::remove(Copy + ".bad");
    }
}

// A data file the program cannot draw from in full stops the start with the box that asks for a re-install, as an
// unreadable one does: a sprite file short of a sprite the object types name (which would otherwise stop the
// program at the first drawing of that sprite) and a picture file without the pictures the fonts are cut from.
TEST_F(ControlStart, ADataFileShortOfWhatIsDrawnAsksForAReinstall) {
    std::ifstream Demo(std::string(OLVEK_DATA_DIR) + "/Olvek.spr", std::ios::binary);
    std::string ShortSprites((std::istreambuf_iterator<char>(Demo)), {});
    LoadObjectTypes((std::string(OLVEK_DATA_DIR) + "/Olvek.dat").c_str());
    const std::uint32_t Count = GetHighestSpriteID() - 1;
    FreeObjectTypes();
    for (int Byte = 0; Byte < 4; ++Byte) ShortSprites[4 + Byte] = char(Count >> 8 * Byte & 0xFF);
    // One picture of one empty tile.
    const std::string OnePicture("\x34\x12\0\0\x01\0\x01\x01\x0a\x14\x1e\x0f\0\0\0\0\0", 17);
    struct {
        unsigned File;
        std::string Content;
        int Code;
    } Cases[] = {
        {FILE_SPRITES, ShortSprites, FATAL_SPR_FILE_BROKEN},
        {FILE_PICTURES, OnePicture, FATAL_PIC_FILE_BROKEN},
    };
    for (const auto& Case : Cases) {
        const std::string Path = GetFilePath(Case.File, false);
        SCOPED_TRACE(Path);
        const std::filesystem::path Forged = std::filesystem::read_symlink(Path);
        std::filesystem::remove(Path);
        std::ofstream(Path, std::ios::binary) << Case.Content;
        EXPECT_EQ(FatalCode([] { InitControl(false); }), Case.Code);
        EXPECT_EQ(GetProgramErrorText(Case.Code), "Cannot open file '" + Path + "'.");
        EXPECT_STREQ(GetProgramErrorHint(Case.Code), "Please re-install the program.");
        std::filesystem::remove(Path);
        std::filesystem::create_symlink(Forged, Path);
    }
    // The forged files start.
    InitControl(false);
}

// The disk filling during play: the stop keeps the last saved files whole and tells the player, in the platform's
// box, what of the session was lost, in which folder and why (the box's text also goes to the error stream, which is
// all of it the headless driver shows).
TEST_F(ControlStart, ASessionTheUserFolderCannotTakeIsToldInABoxAtTheStop) {
    const std::string Saved = "Version = 1098\r\nLightEffects = no\r\n";
    writeConfiguration(Saved);
    InitControl(false);
    const TWorldHooks Hooks = WorldHooks();
    WorldHooks().ShowNotice = [](const char*) {};
    GetAutomapBlock(100, 100, 7).Changed = true;
    // Through a pipe: a file would be cut by the limit as well.
    int Told[2] = {-1, -1};
    ASSERT_EQ(pipe(Told), 0);
    const std::string Outcome = InProgramChildUnderFileSizeLimit(100, [&] {
        dup2(Told[1], STDERR_FILENO);
        ExitControl();
    });
    close(Told[1]);
    WorldHooks() = Hooks;
    EXPECT_EQ(Outcome, "passed");
    std::string Text;
    char Chunk[512];
    for (ssize_t Got; (Got = read(Told[0], Chunk, sizeof Chunk)) > 0;) Text.append(Chunk, static_cast<std::size_t>(Got));
    close(Told[0]);
    const std::string User = Folders.file("data/Olvek");
    EXPECT_EQ(Text,
              "Not saved\nThe settings of this session could not be saved in the folder\n'" + User +
                  "':\nFile too large.\nThe automap of this session could not be saved in the folder\n'" + User +
                  "/Automap':\nFile too large.\n\nThe files there are those of the last save. Please raise the limit "
                  "on the size of files (ulimit -f) that Olvek is started with.\n");
    EXPECT_EQ(readConfiguration(), Saved);
    GetAutomapBlock(100, 100, 7).Changed = false;
}
