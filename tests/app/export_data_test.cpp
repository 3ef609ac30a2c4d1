/*
 * Runs the data export inside a temporary folder and checks what it leaves behind: the file
 * Olvek.exp and the first message of the control queue. Each test lays out its input, calls
 * ExportData, takes one message off the queue and then reads the file back. Paths, map and queue
 * are global and outlive a test, so the fixture sets up the map and empties the queue both before
 * and after each one.
 */
#include "app/export_data.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "appstate/message_queue.h"
#include "foundation/paths.h"
#include "tests/support/reference_tool.h"
#include "tests/support/support.h"
#include "world/automap.h"

namespace {
class TExportData : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(Folder.path());
        InitMap();
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        GetControlMessageQueue().clear();
        InitMap();
    }

    // A file that cannot be opened gives "<missing>", so a test that expects an empty export does
    // not pass when no file was written.
    std::string exported() {
        std::ifstream File(Folder.file("Olvek.exp"), std::ios::binary);
        if (!File) return "<missing>";
        std::ostringstream Content;
        Content << File.rdbuf();
        return Content.str();
    }

    // The first message of the queue, taken off it.
    static int TakeFirst(std::string& Caption, std::string& Text) {
        CMessageQueue& Queue = GetControlMessageQueue();
        // An empty queue gives 0 and, like a message other than a box, leaves both strings as they
        // were.
        if (Queue.size() == 0) return 0;
        CMessageQueue::TMessageData Message = Queue.pop();
        if (Message.Type == MESSAGE_BOX) {
            // Both texts are copied into the caller's strings before freeData ends the message's
            // hold on its data.
            Caption = Message.Data1.pointer<const char>();
            Text = Message.Data2.pointer<const char>();
        }
        Message.freeData();
        return Message.Type;
    }

    TTemporaryFolder Folder;
};

TEST_F(TExportData, NothingToExportWritesAnEmptyFileAndSucceeds) {
    // With a QUIT already waiting, the result of the export must still be the first message taken.
    PostControlMessage(QUIT, 0, 0);
    ExportData();
    std::string Caption, Text;
    EXPECT_EQ(TakeFirst(Caption, Text), EXPORT_SUCCESSFUL);
    EXPECT_EQ(exported(), "");
}

// Every line is JSON that python3 reads; the backup comes first, then the blocks with their colours turned
// row-major and their marks.
TEST_F(TExportData, TheBackupAndEveryBlockAreLinesThatPythonReads) {
    SKIP_WITHOUT_PROGRAM("python3");
    std::ofstream(Folder.file("Olvek.cfg.bak"), std::ios::binary) << "Version = 961\r\nWhite = {\"A\"}\r\n";
    TAutomapBlock& Block = GetAutomapBlock(3, 4, 7);
    // Colours are stored column by column: index 258 is x 1, y 2. The export has them row by row,
    // so the script looks for the 77 at 2 * 256 + 1 = 513.
    Block.Colors[1 * 256 + 2] = 77;  // the field (3 * 256 + 1, 4 * 256 + 2)
    Block.Changed = true;
    // The mark at 773, 1030 falls into the same block, 3, 4. A line break left unescaped in its
    // text would split the JSON line and spoil the count of two.
    AddAutomapMark(3 * 256 + 5, 4 * 256 + 6, 7, "say \"hi\"\nthere", 4);
    ExportData();
    std::string Caption, Text;
    ASSERT_EQ(TakeFirst(Caption, Text), EXPORT_SUCCESSFUL);

    // The text ends with a line break, so the split leaves one empty piece at the end that is not
    // counted. The block's x and y come out in fields: 3 * 256 = 768 and 4 * 256 = 1024.
    const auto Parsed = RunPython(
        "import sys, json, base64\n"
        "lines = sys.stdin.read().split('\\n')\n"
        "assert lines[-1] == ''\n"
        "backup = json.loads(lines[0])\n"
        "block = json.loads(lines[1])\n"
        "colours = base64.b64decode(block['colordata'])\n"
        "print(len(lines) - 1, repr(backup['configbackup']), block['x'], block['y'], block['z'], len(colours),\n"
        "      colours[2 * 256 + 1], block['mapmarkers'][0]['description'].replace('\\n', '|'))\n",
        exported());
    ASSERT_TRUE(Parsed.has_value()) << exported().substr(0, 300);
    EXPECT_EQ(*Parsed, "2 'Version = 961\\r\\nWhite = {\"A\"}\\r\\n' 768 1024 7 65536 77 say \"hi\"|there\n");
}

// A failed export keeps the old file and tells the player; the game goes on.
TEST_F(TExportData, AnExportThatCannotBeWrittenKeepsTheOldFileAndShowsTheBox) {
    std::ofstream(Folder.file("Olvek.exp"), std::ios::binary) << "old\n";
    // The temporary file cannot be made where a folder of its name stands, whoever runs the test.
    std::filesystem::create_directory(Folder.file("Olvek.exp.tmp"));
    // A file inside keeps the folder from being removed the way an empty one can be.
    std::ofstream(Folder.file("Olvek.exp.tmp") + "/keep", std::ios::binary) << "x";
    ExportData();
    std::string Caption, Text;
    EXPECT_EQ(TakeFirst(Caption, Text), MESSAGE_BOX);
    EXPECT_EQ(Caption, "Export Data");
    EXPECT_EQ(Text,
              "The file to export your data could not be saved.\nPlease make sure you have writing permission for the\n"
              "directory where your olvek configuration is saved.");
    // The box is the only message: no success follows it.
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(exported(), "old\n");
}
}  // namespace
