#include "net/stored_error_reports.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include "foundation/container.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "net/account.h"
#include "net/frame.h"
#include "net/client_messages.h"
#include "platform/files.h"

namespace {
// Type byte, four length words, the frame's header and the cipher padding.
constexpr int REPORT_OVERHEAD = 1 + 4 * 2 + 8 + 8;
constexpr std::size_t TITLE_LIMIT = 100;
constexpr std::size_t DATE_LIMIT = 50;
constexpr std::size_t COMMENT_LIMIT = 512;
constexpr const char* HIDDEN = "***";
// Far beyond the newest reports the table keeps, each of a few lines.
constexpr long long MAX_ERROR_FILE_BYTES = 64LL << 20;

// Grown by doubling (block 0): a file of many reports must not cost a copy of the whole table per report.
TDynamicArray<TErrorReport> ErrorReports(0, 0, 0, TErrorReport());

// -1 when no entry is in use.
int LastReportInUse() {
    for (int Number = ErrorReports.high(); Number >= 0; --Number)
        if (ErrorReports.at(Number).Title[0] != 0) return Number;
    return -1;
}

const TErrorReport* FindReport(int Number) {
    if (!In(Number, 0, ErrorReports.high())) return nullptr;
    return &ErrorReports.at(Number);
}

// Where the secret stands as a value of its own; inside other words it is only a coincidence of letters, and
// masking it there would spell out a short secret.
void Hide(std::string& Text, const std::string& Secret) {
    if (Secret.empty()) return;
    Text = ReplaceWholeOccurrences(std::move(Text), Secret, HIDDEN);
}

std::string Cut(std::string Text, std::size_t Limit) {
    if (Text.size() > Limit) Text.resize(Limit);
    return Text;
}

// What the reader does with one line of the file, by the line's first character and the state.
enum EReadState { OUTSIDE_REPORT = 0, EXPECT_TITLE = 1, EXPECT_DATE = 2, IN_TEXT = 3 };

EReadState ReadReportLine(std::string& Line, EReadState State) {
    if (Line == "Player Position: [" || Line == "Windows Version: ") Line += " (truncated input line)";
    if (Line[0] == '-') return OUTSIDE_REPORT;
    if (Line[0] == '+') {
        if (State != OUTSIDE_REPORT) DiscardLastErrorReport();
        return EXPECT_TITLE;
    }
    switch (State) {
        case EXPECT_TITLE:
            SetErrorReportTitle(Line.c_str());
            return EXPECT_DATE;
        case EXPECT_DATE:
            SetErrorReportDate(Line.c_str());
            return IN_TEXT;
        case IN_TEXT:
            AddErrorReportLine(Line.c_str());
            return IN_TEXT;
        default:
            return OUTSIDE_REPORT;
    }
}

// The reports the file begins, counted by their opening rules.
int CountReportStarts(const std::string& Content) {
    std::istringstream File(Content);
    int Starts = 0;
    std::string Line;
    while (std::getline(File, Line)) Starts += !Line.empty() && Line[0] == '+';
    return Starts;
}
}  // namespace

void ReadErrorReports() try {
    const char* Path = GetFilePath(FILE_ERROR_REPORT, false);
    if (!FileExists(Path)) return;
    // Through the door: a pipe, a device or a link in the file's place, or a file beyond any reports of ours, is not
    // read, so it can neither hold nor flood the start.
    std::string Content;
    if (ReadFileContent(Path, MAX_ERROR_FILE_BYTES, Content) != 0) return;
    // Only the newest reports are kept: a server that keeps failing must not make every start slower.
    int Skipped = CountReportStarts(Content) - MAX_STORED_ERROR_REPORTS;
    bool Skipping = Skipped > 0;
    EReadState State = OUTSIDE_REPORT;
    std::istringstream File(Content);
    std::string Line;
    while (std::getline(File, Line)) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        if (!Line.empty() && Line[0] == '+') Skipping = Skipped-- > 0;
        if (!Skipping && !Line.empty()) State = ReadReportLine(Line, State);
    }
}
PASS_ON()

void ClearErrorReports() {
    for (int Number = ErrorReports.low(); Number <= ErrorReports.high(); ++Number)
        ErrorReports.at(Number) = TErrorReport();
}

void SetErrorReportTitle(const char* Title) try {
    CHECK_AS(Title != nullptr, "Title != NULL");
    CopyBounded(ErrorReports.at(LastReportInUse() + 1).Title, Title, ERROR_REPORT_TITLE_SIZE);
}
PASS_ON()

void SetErrorReportDate(const char* Date) try {
    CHECK_AS(Date != nullptr, "Date != NULL");
    const int Number = LastReportInUse();
    if (Number < 0) return;
    CopyBounded(ErrorReports.at(Number).Date, Date, ERROR_REPORT_DATE_SIZE);
}
PASS_ON()

void AddErrorReportLine(const char* Line) try {
    CHECK_AS(Line != nullptr, "Line != NULL");
    const int Number = LastReportInUse();
    if (Number < 0) return;
    char* Lines = ErrorReports.at(Number).Lines;
    std::size_t Length = std::strlen(Lines);
    if (Length >= ERROR_REPORT_LINES_SIZE - 1) return;
    if (Length > 0) Lines[Length++] = '\n';
    CopyBounded(Lines + Length, Line, static_cast<int>(ERROR_REPORT_LINES_SIZE - Length));
}
PASS_ON()

void SetErrorReportComment(const char* Comment) try {
    CHECK_AS(Comment != nullptr, "Comment != NULL");
    const int Number = LastReportInUse();
    if (Number < 0) return;
    FormatBounded(ErrorReports.at(Number).Comment, ERROR_REPORT_COMMENT_SIZE, "Comment: %s", Comment);
}
PASS_ON()

void DiscardLastErrorReport() {
    const int Number = LastReportInUse();
    if (Number >= 0) ErrorReports.at(Number) = TErrorReport();
}

int GetNumberOfErrorReports() { return LastReportInUse() + 1; }

const char* GetErrorReportTitle(int Number) {
    const TErrorReport* Report = FindReport(Number);
    return Report != nullptr ? Report->Title : "";
}

const char* GetErrorReportDate(int Number) {
    const TErrorReport* Report = FindReport(Number);
    return Report != nullptr ? Report->Date : "";
}

const char* GetErrorReportText(int Number) {
    const TErrorReport* Report = FindReport(Number);
    return Report != nullptr ? Report->Lines : "";
}

const char* GetErrorReportComment(int Number) {
    const TErrorReport* Report = FindReport(Number);
    return Report != nullptr ? Report->Comment : "";
}

void DeleteErrorFile() { RemoveFile(GetFilePath(FILE_ERROR_REPORT, false)); }

void HideSecrets(std::string& Text) {
    const TAccountManager& Account = TAccountManager::getInstance();
    Hide(Text, Account.getPassword());
    Hide(Text, Account.getToken());
    Hide(Text, Account.getSessionKey());
    HideSymmetricKey(Text);
}

// Secrets are hidden in the whole texts before they are cut, so that no cut leaves a part of one behind.
TPreparedErrorReport PrepareErrorReport(int Number) {
    TPreparedErrorReport Prepared{GetErrorReportTitle(Number), GetErrorReportDate(Number), GetErrorReportText(Number),
                                  GetErrorReportComment(Number)};
    for (std::string* Part : {&Prepared.Title, &Prepared.Date, &Prepared.Comment, &Prepared.Text}) HideSecrets(*Part);
    Prepared.Title = Cut(Prepared.Title, TITLE_LIMIT);
    Prepared.Date = Cut(Prepared.Date, DATE_LIMIT);
    Prepared.Comment = Cut(Prepared.Comment, COMMENT_LIMIT);
    const std::size_t Room =
        SEND_BUFFER_SIZE - REPORT_OVERHEAD - Prepared.Title.size() - Prepared.Date.size() - Prepared.Comment.size();
    Prepared.Text = Cut(Prepared.Text, Room);
    return Prepared;
}

void SendStoredErrorReports() try {
    const int Count = GetNumberOfErrorReports();
    if (Count == 0) return;
    std::vector<TPreparedErrorReport> Reports;
    for (int Number = 0; Number < Count; ++Number) Reports.push_back(PrepareErrorReport(Number));
    ClearErrorReports();
    DeleteErrorFile();
    for (const TPreparedErrorReport& Report : Reports)
        SendErrorReport(Report.Title, Report.Date, Report.Text, Report.Comment);
}
PASS_ON()
