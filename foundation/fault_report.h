// Reports a hardware fault of the process (bad memory access, arithmetic or instruction fault) to the error file
// and ends the process with exit code 1.
#pragma once
#include <string>

// Installs the handlers, or changes the error file and client version that a later report names. The report is
// a block of the error file in the form the application's own error reports take, so it is read back with them.
void InstallFaultReport(const std::string& ReportPath, const std::string& ClientVersion);
