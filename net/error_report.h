// Reports of errors, appended to the error file "Error.txt" in the user folder in the form that the next start
// reads back: the fatal ones of the application object and those that end a connection but not the program.
#pragma once
#include <iosfwd>
#include <string>

class TMyException;

// "10.98", as the reports and the fault handler name the client.
std::string GetClientVersionText();

// Writes one report: its rule lines, title, time, engine, system, connection and player sections and the
// error's message. Each section after the time is written on its own: one that fails writes its "(exception)"
// line instead. Account secrets are hidden.
void WriteErrorReport(std::ostream& Out, const TMyException& Error);

// Appends one report to the error file; false when the file cannot be opened (or no user folder is settled).
bool AppendErrorReport(const TMyException& Error);

// An error that ended a connection but not the program: appended to the error file and shown on the error
// stream; the program runs on.
void ReportError(const TMyException& Error);
