/*
 * Checks how a line of options is split into keys and values, through one shared helper whose
 * parse replaces the result of the parse before. Key words match in either case and are looked up
 * in lower case, values keep their case, and unknown words are skipped. A caller asks hasKey
 * before getValue, which fails for a missing key.
 */
#include "foundation/command_line.h"

#include "tests/support/support.h"

TEST(TCommandLineHelper, OptionsFromTheLine) {
    // The first of two equal keys wins, and a key that needs a value but ends the line is dropped.
    // A path or configfile takes the whole rest of the line, without its quotes, so a gamemaster
    // after it is no option. A key word behind 1010 spaces is found and one behind 1030 is not,
    // though a value may run on far beyond that.
    struct {
        std::string Line;
        std::map<std::string, std::string> Expected;
    } Cases[] = {
        {"GameMaster", {{"gamemaster", ""}}},
        {"GameMaster engine 1 engine 2", {{"gamemaster", ""}, {"engine", "1"}}},
        {"host", {}},
        {"host port 7171", {{"port", "7171"}}},
        {"HOST MyServer.Example nodeadconnectiondetection",
         {{"host", "MyServer.Example"}, {"nodeadconnectiondetection", ""}}},
        {"path /home/me/My Games/Data engine 1", {{"path", "/home/me/My Games/Data engine 1"}}},
        {"configfile \"/my folder/o.cfg\" gamemaster", {{"configfile", "/my folder/o.cfg gamemaster"}}},
        {"\tPATH\n\"/a b\"", {{"path", "/a b"}}},
        {"  unknown words engine", {}},
        // The value follows the key word itself, not the first letters "path" anywhere in the line.
        {"host mypath path /data", {{"host", "mypath"}, {"path", "/data"}}},
        {"host xpathx gamemaster path=/x", {{"host", "xpathx"}, {"gamemaster", ""}}},
        {std::string(1010, ' ') + "path /far" + std::string(2000, 'x'), {{"path", "/far" + std::string(2000, 'x')}}},
        {std::string(1030, ' ') + "gamemaster", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Line.substr(0, 60));
        TCommandLineHelper& Helper = TCommandLineHelper::getInstance();
        Helper.parse(Case.Line);
        for (const char* Key :
             {"gamemaster", "nodeadconnectiondetection", "host", "port", "engine", "path", "configfile"}) {
            SCOPED_TRACE(Key);
            const auto Found = Case.Expected.find(Key);
            ASSERT_EQ(Helper.hasKey(Key), Found != Case.Expected.end());
            if (Found != Case.Expected.end()) {
                EXPECT_EQ(Helper.getValue(Key), Found->second);
            }
        }
    }
}

TEST(TCommandLineHelper, AskingForAMissingKeyFails) {
    TCommandLineHelper& Helper = TCommandLineHelper::getInstance();
    Helper.parse("host a");
    Helper.parse("engine 2");
    EXPECT_FALSE(Helper.hasKey("host"));
    EXPECT_FAILS_WITH(Helper.getValue("port"), "Parameter Key is invalid, reason:\nport");
}
