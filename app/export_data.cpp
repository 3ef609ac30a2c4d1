/*
 * Writes the player's data as lines of JSON, first the configuration backup, then the automap
 * blocks. Each part wraps an ordinary failure in an error that names the part, while a fatal code
 * passes through unchanged. ExportData turns the wrapped failure into a line on stderr and a
 * message box, and posts the success message only when the file is closed.
 */
#include "app/export_data.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "foundation/binary_file.h"
#include "foundation/error.h"
#include "foundation/json.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "world/automap.h"
#include "world/automap_export.h"

namespace {
constexpr const char* EXPORT_FAILED_TEXT =
    "The file to export your data could not be saved.\nPlease make sure you have writing permission for the\n"
    "directory where your olvek configuration is saved.";
// Must hold EXPORT_FAILED_TEXT with its terminator, 153 bytes now; CopyBounded gets it as the
// limit.
constexpr int MESSAGE_TEXT_SIZE = 256;

void WriteLine(TWriteBinaryFile& File, const std::string& Line) {
    File.writeBytes(Line.data(), static_cast<int>(Line.size()));
    File.writeByte('\n');
}

void ExportConfigurationBackup(TWriteBinaryFile& File) try {
    const std::string Backup = GetFilePath(FILE_CONFIGURATION, true);
    // Without a backup no line is written, and the export goes on with the automap.
    if (!FileExists(Backup)) return;
    const std::vector<std::uint8_t> Content = TReadBinaryFile::readWholeFile(Backup);
    TJSONObject Object;
    Object.set("configbackup", std::string(Content.begin(), Content.end()));
    WriteLine(File, Object.toText());
} catch (PROGRAM_ERROR) {
    throw;
} catch (const TMyException& Cause) {
    throw TMyException(__FILE__, __LINE__, "failed to export the backup configuration", "", 0, "", 0, Cause);
} catch (const std::exception& Cause) {
    THROW_ERROR("failed to export the backup configuration", Cause.what());
}

void ExportAutomap(TWriteBinaryFile& File) try {
    // The blocks are listed from files, so the automap is saved first to have this session's
    // changes among them.
    SaveAutomap();
    for (const TAutomapBlockNumber& Block : ListAutomapFiles())
        WriteLine(File, ExportAutomapBlock(Block.x, Block.y, Block.z));
} catch (PROGRAM_ERROR) {
    throw;
} catch (const TMyException& Cause) {
    throw TMyException(__FILE__, __LINE__, "failed to export automap data", "", 0, "", 0, Cause);
} catch (const std::exception& Cause) {
    THROW_ERROR("failed to export automap data", Cause.what());
}

void ReportExportFailure() {
    auto Text = std::make_unique<char[]>(MESSAGE_TEXT_SIZE);
    CopyBounded(Text.get(), EXPORT_FAILED_TEXT, MESSAGE_TEXT_SIZE);
    PostControlMessageFront(MESSAGE_BOX, "Export Data", Text.release());  // the message owns the text
}
}  // namespace

void ExportData() {
    try {
        TWriteBinaryFile File;
        File.open(GetFilePath(FILE_EXPORT, false));
        ExportConfigurationBackup(File);
        ExportAutomap(File);
        // Reached only when both parts are written; a failure before it skips the close, and the
        // old export stays.
        File.close();
    } catch (PROGRAM_ERROR) {
        // A fatal code is not treated as a failed export: it goes to the caller and no message is
        // posted.
        throw;
    } catch (const TMyException& Failure) {
        // An export that did not get through must not end the game; the old export stays as it was.
        std::fprintf(stderr, "export: %s\n", Failure.getMessage().c_str());
        ReportExportFailure();
        return;
    } catch (const std::exception& Failure) {
        std::fprintf(stderr, "export: %s\n", Failure.what());
        ReportExportFailure();
        return;
    }
    // Both failure handlers return before this, so one export never posts both messages.
    PostControlMessageFront(EXPORT_SUCCESSFUL, 0, 0);
}
