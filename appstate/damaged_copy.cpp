#include "appstate/damaged_copy.h"

#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "foundation/checked_copies.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "foundation/text.h"

namespace {
constexpr const char* BROKEN_COPY_CAPTION = "Damaged data file";
constexpr int BROKEN_COPY_TEXT_SIZE = 2 * PATH_LENGTH + 400;
constexpr const char* BROKEN_COPY_SAID = "Your copy of %s in the user folder is damaged:\n'%s'";
constexpr const char* BROKEN_COPY_SET_ASIDE_TEXT =
    "\n\nIt has been renamed to '%s.bad', and Olvek uses the installed file.\nShould the server have a newer one, it "
    "is sent at the next login.";
constexpr const char* BROKEN_COPY_KEPT_TEXT =
    "\n\nOlvek uses the installed file, but cannot rename the copy (%s).\nPlease remove it.";
constexpr const char* BROKEN_COPY_RESTART_HINT =
    "It has been renamed to '%s.bad'. Please start Olvek again:\nit reads the installed file.";
constexpr const char* BROKEN_COPY_KEPT_RESTART_HINT =
    "Olvek cannot rename the copy (%s).\nPlease remove it and start Olvek again.";

// Of the last copy set aside, for the box of a session that cannot go on: whether it was renamed, and why not.
bool LastCopyRenamed = true;
std::string LastCopyReason;

std::string Formatted(const char* Format, const std::string& First, const std::string& Second = "") {
    auto Text = std::make_unique<char[]>(BROKEN_COPY_TEXT_SIZE);
    FormatBounded(Text.get(), BROKEN_COPY_TEXT_SIZE, Format, First.c_str(), Second.c_str());
    return Text.get();
}

// Renamed to "<name>.bad", or passed over for the run where it cannot be; the box opens in the next game pass.
void SetCopyAside(unsigned Type) {
    const std::string Copy = GetFilePath(Type, false);
    const std::string Name = FileNameFromPath(Copy);
    LastCopyReason.clear();
    LastCopyRenamed = SetUserCopyAside(Type, LastCopyReason);
    const std::string Text = Formatted(BROKEN_COPY_SAID, Name, Copy) +
                             (LastCopyRenamed ? Formatted(BROKEN_COPY_SET_ASIDE_TEXT, Name)
                                              : Formatted(BROKEN_COPY_KEPT_TEXT, LastCopyReason));
    auto Owned = std::make_unique<char[]>(Text.size() + 1);
    Text.copy(Owned.get(), Text.size());
    Owned[Text.size()] = '\0';
    PostControlMessage(MESSAGE_BOX, BROKEN_COPY_CAPTION, Owned.release());  // the message owns the text
}
}  // namespace

// A user copy of a data file is checked as an update is before it was installed: one damaged since (a full disk, a
// copy by hand) would otherwise stop the program at every start, or at the first drawing of what it lacks. A copy
// found sound is read again only after it changed.
void CheckUserCopy(unsigned Type, std::uint32_t Context, bool (*IsUsable)(const char* FileName)) {
    if (!UsesUserCopy(Type)) return;
    if (!CheckedCopyIsUsable(GetFilePath(Type, false), Context, IsUsable)) SetCopyAside(Type);
}

// A copy can pass its check and still fail where it is read: changed in place during the session, or in a way the
// check does not see. Sending the player to re-install would not help, as the user's copy is read before the
// installed file.
bool SetBrokenUserCopyAside(unsigned Type) {
    if (!UsesUserCopy(Type)) return false;
    SetCopyAside(Type);
    return true;
}

void TellBrokenCopySetAside(int Code, unsigned Type) {
    const std::string Name = FileNameFromPath(GetFilePath(Type, false));
    const std::string Copy = GetUserFilePath(Name.c_str());
    SetProgramErrorDetail(Code, Formatted(BROKEN_COPY_SAID, Name, Copy),
                          LastCopyRenamed ? Formatted(BROKEN_COPY_RESTART_HINT, Name)
                                          : Formatted(BROKEN_COPY_KEPT_RESTART_HINT, LastCopyReason));
}
