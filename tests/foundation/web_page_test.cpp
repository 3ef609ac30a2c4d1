#include "platform/web_page.h"

#include "tests/support/support.h"

TEST(OpenWebPage, OnlyHttpAndHttpsAddressesGoToTheBrowser) {
    for (const char* Address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "http:/example.org",
                                "https://example.org/a b", "http://example.org/\n", "", "mailto:x@example.org"}) {
        SCOPED_TRACE(Address);
        testing::internal::CaptureStderr();
        EXPECT_EQ(OpenWebPage(Address), WEB_PAGE_REFUSED);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), ::testing::HasSubstr("not opened"));
    }
}
