// The error reports that earlier runs left in the error file, kept until world entry sends them to the server.
#pragma once
#include <string>
#include <vector>

struct TStoredErrorReport {
    std::string Title;
    std::string Date;
    std::vector<std::string> Lines;
    std::string Comment;
};

extern std::vector<TStoredErrorReport> StoredErrorReports;

// One report as it goes out: its text lines joined into Lines[0], the four texts cut to fit one frame together,
// and the account's password, token and session key replaced wherever they appear.
TStoredErrorReport PrepareErrorReport(const TStoredErrorReport& Report);

void DeleteErrorFile();
// Sends every stored report once. The file goes first and the table is emptied before anything is sent, so a
// report that cannot be sent is not offered again at every later login; each report is cut to fit one frame and
// carries no account secret.
void SendStoredErrorReports();
