// Reports of errors that the program survives, kept for the error file and shown on the error stream.
#pragma once
#include <string>
#include <vector>

class TMyException;

struct TErrorReport {
    std::string Location;
    std::string Message;
};

// Records the report of an error that ended a connection but not the program.
void ReportError(const TMyException& Error);

// The reports recorded in this run, oldest first.
const std::vector<TErrorReport>& GetErrorReports();
void ClearErrorReports();
