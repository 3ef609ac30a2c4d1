#include "foundation/script_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "tests/support/support.h"

namespace {
// One script file per test, written from a text and opened for reading.
class TScriptFixture : public ::testing::Test {
protected:
    TReadScriptFile& read(const std::string& Text) {
        std::ofstream(Folder.file("script.cfg"), std::ios::binary) << Text;
        Script.open(Folder.file("script.cfg"));
        return Script;
    }
    std::string writtenText() {
        std::ifstream Stream(Folder.file("written.cfg"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(Stream), {});
    }

    TTemporaryFolder Folder;
    TReadScriptFile Script;
};
}  // namespace

TEST_F(TScriptFixture, KeyValueLineWithComment) {
    read("Key = 12 # the rest is a comment\n");
    EXPECT_STREQ(Script.readIdentifier(), "key");
    EXPECT_EQ(Script.readSymbol('='), '=');
    EXPECT_EQ(Script.readNumber(), 12);
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_END);
    EXPECT_EQ(Script.Line, 2);
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_END);
}

TEST_F(TScriptFixture, TokensOfEveryKind) {
    read("-5 - 5\t\xA0-5 -> <= >= <> < [1,2,3] [x 1-2-300 \"a\\nb\\\"c\\\\\" \xC4rger_2 ,");
    EXPECT_EQ(Script.readNumber(), -5);
    EXPECT_EQ(Script.readNumber(), -5);
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_SPECIAL);
    EXPECT_EQ(Script.Special, '-');
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_NUMBER);
    EXPECT_EQ(Script.Number, 5);
    for (char Joined : {'I', 'L', 'G', 'N', '<'}) {
        SCOPED_TRACE(Joined);
        EXPECT_EQ(Script.readSpecial(), Joined);
    }
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_COORDINATE);
    EXPECT_EQ(Script.CoordX * 100 + Script.CoordY * 10 + Script.CoordZ, 123);
    EXPECT_EQ(Script.readSpecial(), '[');
    EXPECT_STREQ(Script.readIdentifier(), "x");
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_BYTES);
    EXPECT_EQ(std::vector<int>(Script.Bytes, Script.Bytes + 3), (std::vector<int>{1, 2, 44}));
    EXPECT_STREQ(Script.readString(), "a\nb\"c\\");
    EXPECT_STREQ(Script.readIdentifier(), "\xE4rger_2");
    EXPECT_EQ(Script.readSymbol(','), ',');
}

TEST_F(TScriptFixture, ErrorsNameFileAndLineAndCloseTheFile) {
    const std::string Identifier99(99, 'a'), String998(998, 's');
    read(Identifier99 + " \"" + String998 + "\"");
    EXPECT_EQ(Script.readIdentifier(), Identifier99);
    EXPECT_EQ(Script.readString(), String998);

    auto Number = [](TReadScriptFile& Script) { Script.readNumber(); };
    auto String = [](TReadScriptFile& Script) { Script.readString(); };
    struct {
        std::string Text;
        void (*Read)(TReadScriptFile&);
        std::string Reason;
        int Line;
    } Cases[] = {
        {std::string(100, 'a'), [](TReadScriptFile& Script) { Script.readIdentifier(); }, "identifier too long", 1},
        {"\"" + std::string(999, 's') + "\"", String, "string too long", 1},
        {"[1, 2,3]", Number, "syntax error", 1},
        {"[1,2]", Number, "syntax error", 1},
        {"[1,2,3", Number, "unexpected end of file", 1},
        {"1- 2", Number, "syntax error", 1},
        {"1-", Number, "unexpected end of file", 1},
        {"\n\"open\nstring", String, "unexpected end of file", 3},
        {"\"ends after\\", String, "unexpected end of file", 1},
        {"key", Number, "number expected", 1},
        {"1-2", Number, "number expected", 1},
        {"\n[1,2,3]", Number, "number expected", 2},
        {"7", String, "string expected", 1},
        {"x", [](TReadScriptFile& Script) { Script.readSymbol('='); }, "special-char expected", 1},
        {"=", [](TReadScriptFile& Script) { Script.readSymbol(','); }, "special-char expected", 1},
        {"=", [](TReadScriptFile& Script) { Script.error(nullptr); }, "(unknown)", 1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Script.close();
        read(Case.Text);
        EXPECT_FAILS_WITH(Case.Read(Script), "error in script file '" + Folder.file("script.cfg") + "' in line " +
                                                 std::to_string(Case.Line) + ", reason:\n" + Case.Reason);
        EXPECT_FAILS_WITH(Script.nextToken(), "no file open");
    }
}

TEST_F(TScriptFixture, OpenAndClosedStates) {
    EXPECT_FAILS_WITH(Script.nextToken(), "no file open");
    EXPECT_FAILS_WITH(Script.open(Folder.file("missing.cfg")),
                      "failed to open file, reason:\n" + Folder.file("missing.cfg"));
    read("a");
    EXPECT_FAILS_WITH(Script.open(Folder.file("other.cfg")), "file still open, reason:\n" + Folder.file("script.cfg"));
    EXPECT_STREQ(Script.readIdentifier(), "a");

    TWriteScriptFile Writer;
    EXPECT_FAILS_WITH(Writer.writeLn(), "no file open");
    Writer.open(Folder.file("written.cfg"));
    EXPECT_FAILS_WITH(Writer.open(Folder.file("other.cfg")), "file still open");
    EXPECT_FAILS_WITH(Writer.writeText(nullptr), "no text");
    EXPECT_FAILS_WITH(Writer.writeString(nullptr), "no text");
}

TEST_F(TScriptFixture, WriterEscapesTextsAndReplacesTheFileOnClose) {
    std::ofstream(Folder.file("written.cfg")) << "old";
    TWriteScriptFile Writer;
    Writer.open(Folder.file("written.cfg"));
    Writer.writeText("Key=");
    Writer.writeString("q\"b\\n\nx");
    Writer.writeText(",");
    Writer.writeNumber(-42);
    Writer.writeLn();
    EXPECT_EQ(writtenText(), "old");
    Writer.close();
    EXPECT_EQ(writtenText(), "Key=\"q\\\"b\\\\n\\nx\",-42\r\n");
}

TEST_F(TScriptFixture, WriterLeftWithoutCloseKeepsTheOldFile) {
    std::ofstream(Folder.file("written.cfg")) << "Key=1\r\nOther=1\r\n";
    EXPECT_THROW(
        {
            TWriteScriptFile Writer;
            Writer.open(Folder.file("written.cfg"));
            Writer.writeText("Key=");
            throw std::runtime_error("unwinding");
        },
        std::runtime_error);
    EXPECT_EQ(writtenText(), "Key=1\r\nOther=1\r\n");
    EXPECT_FALSE(std::filesystem::exists(Folder.file("written.cfg.tmp")));
}

TEST_F(TScriptFixture, EveryConfigurationValueReadsBackUnchanged) {
    const std::vector<std::string> Texts = {"",
                                            "plain",
                                            "say \"hi\"",
                                            "C:\\Games\\",
                                            "two\nlines",
                                            "\\n literally",
                                            "cr\r\nlf",
                                            "\xC4\xD6\xDC \xE4\xF6\xFC\xDF\xA0#=,()[]",
                                            std::string(998, 'z')};
    const std::vector<int> Numbers = {0, 7, -1, 2147483647, -2147483647 - 1};
    {
        TWriteScriptFile Writer;
        Writer.open(Folder.file("written.cfg"));
        Writer.writeText("# DO NOT EDIT THIS FILE");
        Writer.writeLn();
        for (const auto& Text : Texts) {
            Writer.writeText("Text=");
            Writer.writeString(Text.c_str());
            Writer.writeLn();
        }
        Writer.writeText("Numbers=(");
        for (int Number : Numbers) {
            Writer.writeNumber(Number);
            Writer.writeText(",");
        }
        Writer.writeText(")");
        Writer.writeLn();
        Writer.close();
    }
    Script.open(Folder.file("written.cfg"));
    for (const auto& Text : Texts) {
        SCOPED_TRACE(Text);
        EXPECT_STREQ(Script.readIdentifier(), "text");
        Script.readSymbol('=');
        EXPECT_EQ(Script.readString(), Text);
    }
    EXPECT_STREQ(Script.readIdentifier(), "numbers");
    Script.readSymbol('=');
    Script.readSymbol('(');
    for (int Number : Numbers) {
        EXPECT_EQ(Script.readNumber(), Number);
        Script.readSymbol(',');
    }
    Script.readSymbol(')');
    Script.nextToken();
    EXPECT_EQ(Script.Token, TOKEN_END);
    EXPECT_EQ(Script.Line, 1 + 1 + int(Texts.size()) + 1);
}
