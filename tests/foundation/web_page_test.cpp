/*
 * Checks which addresses OpenWebPage hands to the desktop's opener and what environment that
 * opener receives. The second test puts its own xdg-open script first in PATH; the script writes
 * its environment to a file, which the test waits for and inspects.
 */
#include "platform/web_page.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/child_environment.h"
#include "tests/support/support.h"

TEST(OpenWebPage, OnlyHttpAndHttpsAddressesGoToTheBrowser) {
    // The scheme alone is not enough: a single slash, a blank or a line feed also leads to
    // refusal.
    for (const char* Address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "http:/example.org",
                                "https://example.org/a b", "http://example.org/\n", "", "mailto:x@example.org"}) {
        SCOPED_TRACE(Address);
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenWebPage(Address), WEB_PAGE_REFUSED);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), ::testing::HasSubstr("not opened"));
    }
}

// The desktop's opener gets the program's environment without what the program set there only for a library inside
// it (the thread count of Mesa's software rasteriser); a value the user set for the same name passes on.
TEST(OpenWebPage, TheOpenerGetsTheUsersEnvironmentWithoutWhatTheProgramSetForItself) {
    TTemporaryFolder Folder;
    const std::string Seen = Folder.path() + "/environment";
    {
        std::ofstream Opener(Folder.path() + "/xdg-open");
        // Writing to ".part" and renaming it means the waiting loop cannot read a half-written
        // file.
        Opener << "#!/bin/sh\nenv > '" << Seen << ".part' && mv '" << Seen << ".part' '" << Seen << "'\n";
    }
    ASSERT_EQ(chmod((Folder.path() + "/xdg-open").c_str(), 0755), 0);
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    const std::string Path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (Folder.path() + ":" + Path).c_str(), 1);
    unsetenv("OLVEK_TEST_SET_HERE");
    setenv("OLVEK_TEST_SET_BY_USER", "users", 1);
    SetForThisProcessOnly("OLVEK_TEST_SET_HERE", "2");
    SetForThisProcessOnly("OLVEK_TEST_SET_BY_USER", "2");
    EXPECT_STREQ(std::getenv("OLVEK_TEST_SET_HERE"), "2");
    EXPECT_STREQ(std::getenv("OLVEK_TEST_SET_BY_USER"), "users");

    ASSERT_EQ(OpenWebPage("https://example.org/page"), WEB_PAGE_OPENED);
    std::string Environment;
    // The opener runs on its own, so the file is polled for up to 500 * 10 ms, about five seconds.
    for (int Wait = 0; Wait < 500 && Environment.empty(); ++Wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream File(Seen);
        Environment.assign(std::istreambuf_iterator<char>(File), {});
    }
    // Restored before the next ASSERT, which would leave the test early on failure.
    setenv("PATH", Path.c_str(), 1);
    ASSERT_FALSE(Environment.empty()) << "the opener did not run";
    EXPECT_THAT(Environment, ::testing::HasSubstr("OLVEK_TEST_SET_BY_USER=users\n"));
    EXPECT_THAT(Environment, ::testing::Not(::testing::HasSubstr("OLVEK_TEST_SET_HERE")));
    EXPECT_THAT(Environment, ::testing::HasSubstr("PATH=" + Folder.path()));
}
