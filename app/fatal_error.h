// The end of the program on an error that nothing below could handle: the box with the error's text, and for an
// error other than a fatal code a report appended to the error file first.
#pragma once
#include <string>

class TMyException;

// Neither returns, unless a fatal error is being handled already.
void HandleExceptionAndExit(int Code);
void HandleExceptionAndExit(const TMyException& Error);
// A failure of the player's system that the player can mend (a user folder that cannot be written, say): the box
// with Text, which names what failed and why, and no report. Does not return, unless a fatal error is being handled.
void HandleSystemFailureAndExit(const std::string& Text);
// Shuts the socket down, leaves full-screen mode, hides the window, shows the box and ends with exit code 1.
[[noreturn]] void ShowFatalErrorAndExit(const char* Text, const char* Caption);
