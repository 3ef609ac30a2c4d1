#include "net/stored_error_reports.h"

#include <cstdio>

#include "foundation/error.h"
#include "foundation/paths.h"
#include "net/account.h"
#include "net/frame.h"
#include "net/game_messages.h"

std::vector<TStoredErrorReport> StoredErrorReports;

namespace {
// Type byte, four length words, the frame's header and the cipher padding.
constexpr int REPORT_OVERHEAD = 1 + 4 * 2 + 8 + 8;
constexpr int TITLE_LIMIT = 100;
constexpr int DATE_LIMIT = 50;
constexpr int COMMENT_LIMIT = 512;
constexpr const char* HIDDEN = "***";

void Hide(std::string& Text, const std::string& Secret) {
    if (Secret.empty()) return;
    for (std::size_t At = Text.find(Secret); At != std::string::npos; At = Text.find(Secret, At + 3)) {
        Text.replace(At, Secret.size(), HIDDEN);
    }
}

void HideSecrets(std::string& Text) {
    const TAccountManager& Account = TAccountManager::getInstance();
    Hide(Text, Account.getPassword());
    Hide(Text, Account.getToken());
    Hide(Text, Account.getSessionKey());
}

std::string Cut(std::string Text, std::size_t Limit) {
    if (Text.size() > Limit) Text.resize(Limit);
    return Text;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& Line : Lines) Text += Line + "\n";
    return Text;
}

}  // namespace

// Secrets are hidden in the whole texts before they are cut, so that no cut leaves a part of one behind.
TStoredErrorReport PrepareErrorReport(const TStoredErrorReport& Report) {
    TStoredErrorReport Prepared = Report;
    std::string Text = JoinLines(Report.Lines);
    for (std::string* Part : {&Prepared.Title, &Prepared.Date, &Prepared.Comment, &Text}) HideSecrets(*Part);
    Prepared.Title = Cut(Prepared.Title, TITLE_LIMIT);
    Prepared.Date = Cut(Prepared.Date, DATE_LIMIT);
    Prepared.Comment = Cut(Prepared.Comment, COMMENT_LIMIT);
    const std::size_t Room =
        SEND_BUFFER_SIZE - REPORT_OVERHEAD - Prepared.Title.size() - Prepared.Date.size() - Prepared.Comment.size();
    Prepared.Lines = {Cut(Text, Room)};
    return Prepared;
}

void DeleteErrorFile() { std::remove(GetFilePath(FILE_ERROR_REPORT, false)); }

void SendStoredErrorReports() try {
    if (StoredErrorReports.empty()) return;
    std::vector<TStoredErrorReport> Reports;
    Reports.swap(StoredErrorReports);
    DeleteErrorFile();
    for (const TStoredErrorReport& Report : Reports) {
        const TStoredErrorReport Prepared = PrepareErrorReport(Report);
        SendErrorReport(Prepared.Title, Prepared.Date, Prepared.Lines.front(), Prepared.Comment);
    }
}
PASS_ON()
