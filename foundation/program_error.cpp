/*
 * Turns a fatal error code into the two texts of the error box, a message and a hint. The code
 * selects a row of a constant table, but a detail stored earlier for the same code takes
 * precedence, separately for message and hint. Table texts that hold a placeholder are completed
 * with a path looked up at the moment of the call. The stored detail is one shared record, so it
 * must be set before the texts are asked for, and setting another replaces it whatever its code.
 */
#include "foundation/program_error.h"

#include <cstring>

#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"

namespace {
constexpr int TEXT_SIZE = 1024;
constexpr const char* SUPPORT_ADDRESS = "support@olvek.invalid";

constexpr const char* REINSTALL = "Please re-install the program.";
constexpr const char* OTHER_MODE = "Please choose another video graphics mode.";
constexpr const char* ADMINISTRATION = "Please run Olvek with full administration rights once.";
constexpr const char* RESTART =
    "Please restart Olvek. In case this problem occurs repeatedly\nplease re-install the program.";

// Where a text holds "%s", the path of File (a type of the updater's file table, the file in use) goes there.
struct TProgramErrorTexts {
    const char* Message;
    const char* Hint;
    // -1 marks a message without a file; 0 cannot serve for that because it is FILE_PROGRAM.
    int File = -1;
};

// The row number is the error code: row 0 is a filler because codes start at 1, and row 23 is the
// folder that cannot be created. Rows must therefore not be inserted, removed or reordered. Rows
// left out at the end would still compile, as null texts, which Fill cannot search.
constexpr TProgramErrorTexts TEXTS[FATAL_LAST + 1] = {
    {nullptr, nullptr},
    {"Cannot find file '%s'.", REINSTALL, FILE_OBJECT_TYPES},
    {"Cannot find file '%s'.", REINSTALL, FILE_SPRITES},
    {"Cannot find file '%s'.", REINSTALL, FILE_PICTURES},
    {"Cannot open file '%s'.", REINSTALL, FILE_OBJECT_TYPES},
    {"Cannot open file '%s'.", REINSTALL, FILE_SPRITES},
    {"Cannot open file '%s'.", REINSTALL, FILE_PICTURES},
    {"Cannot initialize Windows Sockets.", "Please check the network settings of your system."},
    {"Cannot initialize DirectX.", "Please install DirectX version 5.0 or later."},
    {"Too low color depth detected.", "Please switch to a graphics mode with a color depth of at least 16 bit."},
    {"Cannot initialize video graphics mode.", OTHER_MODE},
    {"Cannot initialize video graphics mode.", OTHER_MODE},
    {"Cannot initialize video graphics mode.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Video surface allocation failed.", OTHER_MODE},
    {"Cannot find application directory.", REINSTALL},
    {"Cannot find directory for temporary files.",
     "Please ensure your operation system provides a directory\nfor common application data files."},
    {"Cannot find user's application data directory.",
     "Please ensure your operation system provides a directory\nfor user specific application data files."},
    {"Cannot create folder within user's application data directory.",
     "Please ensure you have 'write access' to your\nuser specific application data directory at\n'%s'"},
    {"Cannot find file '%s'.", REINSTALL, FILE_PATCHER},
    {"Cannot execute file '%s'.", REINSTALL, FILE_PATCHER},
    {"Cannot rename file '%s'.", ADMINISTRATION, FILE_PATCHER},
    {"Cannot rename file '%s'.", ADMINISTRATION, FILE_ERROR_DISPLAY},
    {"The application is corrupted.", REINSTALL},
    {"An Olvek client is already running.", "You can run only one Olvek client at once."},
    {"Cannot open X Server display.", "Please ensure your X Server is running properly."},
    {"X Server has no OpenGL extension.", "Please ensure your X Server features an OpenGL extension."},
    {"X Server has no TrueColor.", "Please switch your X Server to TrueColor mode (24 or 32 bit)."},
    {"Cannot create OpenGL context.", "Please install an accelerated graphic card driver."},
    {"Segmentation Fault.", RESTART},
    {"Bus Error.", RESTART},
    {"Video surface allocation failed.",
     "Please avoid changing the screen resolution of Windows\nor other programs while Olvek is running."},
};

struct TProgramErrorDetail {
    // Code 0 means no detail; it cannot match a lookup, since both functions turn away codes below
    // 1 before comparing.
    int Code = 0;
    std::string Message, Hint;
};
TProgramErrorDetail ProgramErrorDetail;

const char* FilePathOrEmpty(int File) {
    try {
        return GetFilePath(static_cast<unsigned>(File), false);
    } catch (...) {
        // The box must still come up when not even the path can be built.
        return "";
    }
}

// Returns Format itself when it has no placeholder, so the result may point to a constant instead
// of Text. Path is passed as an argument, not joined into Format, so a percent sign in a folder
// name is not read as a conversion.
const char* Fill(char (&Text)[TEXT_SIZE], const char* Format, const char* Path) {
    std::memset(Text, 0, sizeof(Text));
    if (std::strstr(Format, "%s") == nullptr) return Format;
    FormatBounded(Text, sizeof(Text), Format, Path);
    return Text;
}
}  // namespace

const char* GetProgramErrorText(int Code) {
    static char Text[TEXT_SIZE];
    if (!In(Code, 1, static_cast<int>(FATAL_LAST))) return Fill(Text, "Unknown error.", "");
    // The pointer leads into the stored detail, not to a copy, so setting or clearing the detail
    // ends its validity.
    if (Code == ProgramErrorDetail.Code && !ProgramErrorDetail.Message.empty())
        return ProgramErrorDetail.Message.c_str();
    const TProgramErrorTexts& Entry = TEXTS[Code];
    return Fill(Text, Entry.Message, Entry.File >= 0 ? FilePathOrEmpty(Entry.File) : "");
}

const char* GetProgramErrorHint(int Code) {
    // A buffer of its own, so a message fetched first stays intact while the hint is built.
    static char Text[TEXT_SIZE];
    if (!In(Code, 1, static_cast<int>(FATAL_LAST))) {
        std::memset(Text, 0, sizeof(Text));
        FormatBounded(Text, sizeof(Text), "%s %s.",
                      "Please submit a detailed bugreport including the error code number to", SUPPORT_ADDRESS);
        return Text;
    }
    if (Code == ProgramErrorDetail.Code && !ProgramErrorDetail.Hint.empty()) return ProgramErrorDetail.Hint.c_str();
    // The user directory is passed for every code, but only the hint of code 23 has a placeholder
    // for it.
    return Fill(Text, TEXTS[Code].Hint, GetUserDirectory());
}

void SetProgramErrorDetail(int Code, const std::string& Message, const std::string& Hint) {
    ProgramErrorDetail = {Code, Message, Hint};
}

void ClearProgramErrorDetail() { ProgramErrorDetail = {}; }
