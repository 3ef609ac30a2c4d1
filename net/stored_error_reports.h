// The error reports that earlier runs left in the error file: read back at start, offered to the player and sent
// to the game server after the next game login.
#pragma once
#include <string>

constexpr int ERROR_REPORT_TITLE_SIZE = 64;
constexpr int ERROR_REPORT_DATE_SIZE = 26;
constexpr int ERROR_REPORT_LINES_SIZE = 2048;
constexpr int ERROR_REPORT_COMMENT_SIZE = 512;
// The most reports read back from the error file: the newest ones.
constexpr int MAX_STORED_ERROR_REPORTS = 100;

// Zero-terminated, zero-filled texts; an entry is in use when its title is not empty.
struct TErrorReport {
    char Title[ERROR_REPORT_TITLE_SIZE] = {};
    char Date[ERROR_REPORT_DATE_SIZE] = {};
    char Lines[ERROR_REPORT_LINES_SIZE] = {};  // every further line of the report, joined by line feeds
    char Comment[ERROR_REPORT_COMMENT_SIZE] = {};
};

// Reads "Error.txt" of the user folder into the table, at most the newest MAX_STORED_ERROR_REPORTS reports; a
// missing or damaged file never fails. Lines may end in
// a line feed or in a carriage return and a line feed.
void ReadErrorReports();

// The table. The setters act on the last entry in use (the title starts a new one after it); each fails on a
// null text.
void ClearErrorReports();
void SetErrorReportTitle(const char* Title);
void SetErrorReportDate(const char* Date);
void AddErrorReportLine(const char* Line);
void SetErrorReportComment(const char* Comment);
void DiscardLastErrorReport();
// One more than the highest index in use; 0 when none is.
int GetNumberOfErrorReports();
// The empty text for a number outside the table.
const char* GetErrorReportTitle(int Number);
const char* GetErrorReportDate(int Number);
const char* GetErrorReportText(int Number);
const char* GetErrorReportComment(int Number);

void DeleteErrorFile();

// One report as it goes out: the four texts cut to fit one frame together, and the account's password, token,
// session key and cipher key replaced wherever they stand as values of their own.
struct TPreparedErrorReport {
    std::string Title;
    std::string Date;
    std::string Text;
    std::string Comment;
};
TPreparedErrorReport PrepareErrorReport(int Number);

// Replaces every account secret in Text by "***" where it stands apart: with no letter or digit right before or
// after it, as in a name/value pair. The same letters inside other words stay.
void HideSecrets(std::string& Text);

// Sends every stored report once. The file goes first and the table is emptied before anything is sent, so a
// report that cannot be sent is not offered again at every later login.
void SendStoredErrorReports();
