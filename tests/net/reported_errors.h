// The error reports that connection-ending errors appended to the error file, read back as the next start would.
#pragma once
#include <string>
#include <vector>

#include "net/stored_error_reports.h"

// The texts of the reports in the error file, oldest first.
inline std::vector<std::string> ReportedErrors() {
    ClearErrorReports();
    ReadErrorReports();
    std::vector<std::string> Texts;
    for (int Number = 0; Number < GetNumberOfErrorReports(); ++Number) Texts.push_back(GetErrorReportText(Number));
    ClearErrorReports();
    return Texts;
}

inline void ForgetReportedErrors() {
    DeleteErrorFile();
    ClearErrorReports();
}
