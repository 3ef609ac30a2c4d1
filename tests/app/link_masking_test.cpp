#include <string>

#include "app/status.h"
#include "tests/support/support.h"

namespace {
struct TCase {
    const char* Text;
    const char* After;
    bool Link;
};

TEST(SanitizeLinks, MasksTheUnusualCharactersOfEveryAddressAndNothingElse) {
    const TCase Cases[] = {
        {"see example.com", "see example.com", true},
        {"ex\xe4mple.com", "ex?mple.com", true},                // a look-alike letter inside a name
        {"Go to EX\xc4MPLE.COM!", "Go to EX?MPLE.COM!", true},  // found in capitals, which stay
        {"a\xe4"
         "b.de or c\xf6"
         "d.com",
         "a?b.de or c?d.com", true},
        {"10.0.0.1", "10.0.0.1", true},
        {"1.2.3", "1.2.3", false},
        {"name.xyz", "name.xyz", false},
        {"name.de", "name.de", true},
        {"exa(mple.com", "exa?mple.com", true},
        {"exa)mple.com", "exa)mple.com", true},  // the link is mple.com
        {"gr\xfc\xdf"
         "e an alle",
         "gr\xfc\xdf"
         "e an alle",
         false},
        {"", "", false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        std::string Text = Case.Text;
        EXPECT_EQ(SanitizeLinks(Text.data()), Case.Link);
        EXPECT_EQ(Text, Case.After);
    }
    EXPECT_FAILS_WITH(SanitizeLinks(nullptr), "Text");
}
}  // namespace
