/*
 * Makes one start fail and then compares the message and the hint for a set of error codes. The
 * failed start supplies the state the texts draw on: the program folder for the codes that name a
 * file, and the rejected folder for code 23.
 */
#include "foundation/program_error.h"

#include <filesystem>

#include "foundation/paths.h"
#include "tests/support/support.h"

TEST(GetProgramErrorText, FolderErrorsOfTheStart) {
    TTemporaryFolder Folder;
    // The current folder belongs to the whole process, so it is remembered here and restored at
    // the end, before the temporary folder goes away.
    const auto Previous = std::filesystem::current_path();
    std::filesystem::current_path(Folder.path());
    // The current folder is settled as the program folder before the option path is rejected, so
    // the messages for codes 1 and 5 can name files inside it.
    EXPECT_EQ(FatalCode([&] { InitPaths(Folder.file("not-there")); }), FATAL_CANNOT_CREATE_USER_DIR);
    // Code 23 shows the detail of the failed start in place of its general advice. Codes 0 and 37
    // have no text of their own and share the fallback.
    struct {
        int Code;
        std::string Message, Hint;
    } Cases[] = {
        {1, "Cannot find file '" + Folder.file("Olvek.dat") + "'.", "Please re-install the program."},
        {5, "Cannot open file '" + Folder.file("Olvek.spr") + "'.", "Please re-install the program."},
        {20, "Cannot find application directory.", "Please re-install the program."},
        {21, "Cannot find directory for temporary files.",
         "Please ensure your operation system provides a directory\nfor common application data files."},
        {22, "Cannot find user's application data directory.",
         "Please ensure your operation system provides a directory\nfor user specific application data files."},
        {23, "Cannot create folder within user's application data directory.",
         "The user folder given with 'path'\n'" + Folder.file("not-there") +
             "'\ndoes not exist.\n\nOlvek does not make this folder: please make it, or start Olvek with\n"
             "'path FOLDER' naming an existing folder."},
        {29, "An Olvek client is already running.", "You can run only one Olvek client at once."},
        {0, "Unknown error.",
         "Please submit a detailed bugreport including the error code number to "
         "support@olvek.invalid."},
        {37, "Unknown error.",
         "Please submit a detailed bugreport including the error code number to "
         "support@olvek.invalid."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        EXPECT_EQ(GetProgramErrorText(Case.Code), Case.Message);
        EXPECT_EQ(GetProgramErrorHint(Case.Code), Case.Hint);
    }
    std::filesystem::current_path(Previous);
}
