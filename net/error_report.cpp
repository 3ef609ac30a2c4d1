/*
 * Composes the text of an error report in memory, appends it to the error file and falls back to
 * the error stream. WriteErrorReport joins the title, time, sections and message, and hides
 * secrets in the finished text before any of it reaches the caller's stream. AppendErrorReport
 * writes that text to disk and turns a failure of its own into false, because it runs while
 * another error is being handled. ReportError appends first, then prints the message alone.
 */
#include "net/error_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "net/account.h"
#include "net/frame.h"
#include "net/packet_dispatch.h"
#include "net/stored_error_reports.h"
#include "platform/files.h"
#include "world/creature.h"

namespace {
constexpr int CLIENT_VERSION_MAJOR = 10;
constexpr int CLIENT_VERSION_MINOR = 98;
constexpr int RULE_LENGTH = 64;
constexpr std::size_t ENDPOINT_TEXT_LENGTH = 31;

constexpr const char* ENGINE_NAMES[] = {"DirectX5", "OpenGL", "DirectX9"};

// RULE_LENGTH counts the first character too: Rule('+') is one plus sign and 63 dashes.
std::string Rule(char First) { return First + std::string(RULE_LENGTH - 1, '-'); }

// An engine number outside 0 to 2 has no name and is shown as its own digits, so 7 reads "7 (7)"
// in the report.
std::string EngineName(int Engine) {
    if (In(Engine, 0, 2)) return ENGINE_NAMES[Engine];
    return std::to_string(Engine).substr(0, 9);
}

// A leading space and at least three digits: 7 becomes " 007". The callers pass byte values, so
// the text with its terminator takes 5 of the 8 characters.
std::string Decimal3(unsigned Value) {
    char Text[8];
    FormatBounded(Text, sizeof(Text), " %03u", Value);
    return Text;
}

// Each section is written whole or, when it fails, replaced by its "(exception)" line.
template <typename F>
void WriteSection(std::ostream& Out, const char* FailureLine, F&& Section) {
    // The section writes to its own stream first, so what it wrote before throwing is dropped
    // instead of standing half finished in the report.
    std::ostringstream Text;
    try {
        Section(Text);
    } catch (...) {
        Out << FailureLine << '\n';
        return;
    }
    Out << Text.str();
}

void WriteEngine(std::ostream& Out) {
    Out << "Graphic Engine: " << EngineName(curEngine) << " (" << curEngine << ")\n";
}

void WriteFrameSection(std::ostream& Out) {
    const std::uint8_t* Bytes = GetLastPacketBytes();
    bool AnySet = false;
    // Sixteen zero bytes are taken as no packet, and the line is left out.
    for (int Index = 0; Index < LAST_PACKET_BYTES; ++Index) AnySet = AnySet || Bytes[Index] != 0;
    if (AnySet) {
        Out << "Last Packet:";
        for (int Index = 0; Index < LAST_PACKET_BYTES; ++Index) Out << Decimal3(Bytes[Index]);
        Out << '\n';
    }
    if (PlayerID == 0) return;
    const TCreature* Player = GetCreature(PlayerID);
    if (Player == nullptr) return;
    Out << "Player Position: [" << Player->PosX << ',' << Player->PosY << ',' << Player->PosZ << "]\n";
}

void WritePlayerSection(std::ostream& Out) {
    TAccountManager& Account = TAccountManager::getInstance();
    if (Account.getCharacters().empty()) return;
    const auto Character = Account.getActiveCharacter();
    if (Character == Account.charactersEnd()) return;
    Out << "Player Name: " << Character->Name << " (" << Character->WorldName << ")\n";
    std::string Endpoint = Character->GameServer.getIPAddressText() + ":" + std::to_string(Character->GameServer.Port);
    if (Endpoint.size() > ENDPOINT_TEXT_LENGTH) Endpoint.resize(ENDPOINT_TEXT_LENGTH);
    Out << "Player Action:";
    // The endpoint is written as decimal character codes, ':' as " 058", after being cut to 31
    // characters. Character is a single char here and hides the iterator of that name.
    for (const char Character : Endpoint) Out << Decimal3(static_cast<unsigned char>(Character));
    Out << '\n';
}

std::string LocalTimeText() {
    const std::time_t Now = std::time(nullptr);
    char Text[32] = {};
    std::tm Local{};
    // asctime_r ends its text with a line break, so the fallback is a bare line break and the next
    // section still starts on its own line.
    if (localtime_r(&Now, &Local) == nullptr || asctime_r(&Local, Text) == nullptr) return "\n";
    return Text;
}
}  // namespace

std::string GetClientVersionText() {
    return std::to_string(CLIENT_VERSION_MAJOR) + "." + std::to_string(CLIENT_VERSION_MINOR);
}

void WriteErrorReport(std::ostream& Out, const TMyException& Error) {
    std::ostringstream Report;
    Report << '\n' << Rule('+');
    Report << "\nDebug Assertion " << GetClientVersionText() << ' ' << Error.getLocation();
    Report << '\n' << LocalTimeText();
    WriteSection(Report, "Graphic Engine: (exception)", WriteEngine);
    WriteSection(Report, "OutputControlErrorInformations: (exception)", OutputControlErrorInformations);
    if (GetMainWindow() != nullptr) WriteSection(Report, "OutputErrorInformations: (exception)", WriteFrameSection);
    WriteSection(Report, "Player Name: (exception)", WritePlayerSection);
    Report << Error.getMessage() << '\n' << std::string(RULE_LENGTH, '-');
    std::string Text = Report.str();
    // Done once on the joined text, so that the sections and the error's message are both covered.
    HideSecrets(Text);
    Out << Text;
}

bool AppendErrorReport(const TMyException& Error) try {
    // Before the folders are settled there is no error file to write to.
    if (GetUserDirectory()[0] == 0) return false;
    std::ostringstream Report;
    WriteErrorReport(Report, Error);
    const std::string Text = Report.str();
    const std::string Path = GetFilePath(FILE_ERROR_REPORT, false);
    // The result is 0 or an error number that strerror can put into words.
    const int Failure = AppendToFile(Path, Text);
    if (Failure == 0) return true;
    // The report is not lost where the user folder takes none: the error stream gets it with the place and reason.
    std::fprintf(stderr, "The error report could not be written to %s: %s.\nIt follows here:%s\n", Path.c_str(),
                 std::strerror(Failure), Text.c_str());
    return false;
} catch (...) {
    return false;
}

void ReportError(const TMyException& Error) {
    AppendErrorReport(Error);
    // The message may quote what a server or a file sent.
    std::string Message = Error.getMessage();
    // WriteErrorReport cleaned only its own copy. Hiding comes before the control characters are
    // replaced, since that replacement would alter a secret containing such characters.
    HideSecrets(Message);
    std::fprintf(stderr, "%s\n", ReplaceControlCharacters(Message).c_str());
}
