// The box that tells the player why the program has to stop.
#pragma once
#include <string>
#include <vector>

// Shows Text under Caption with the error icon and waits for the player, or for a signal that asks the program to end
// while a TTerminationSignals lives (platform/termination_signals.h); the same goes to the error stream, so
// it is seen also where no box can be shown (the headless video drivers show none). Once such a signal has come, the
// program ends on it and the error stream alone has the text. Both texts are Latin-1; "\r\n" ends
// a line. The box is shown by the box program (ERROR_BOX_PROGRAM), started afresh: it shares no locks with this
// process's threads, ends when this process ends, killed or not, and takes the signals' default actions.
void ShowErrorMessageBox(const char* Caption, const char* Text);

// The box program's file name. An installed client finds it in the installation's private folder of programs, as
// it finds the engine probe; a client in the build tree beside itself.
inline constexpr const char* ERROR_BOX_PROGRAM = "olvek-error-box";

// Where the client in ClientFolder (ending in '/') starts its box program: in the installation's private folder of
// programs where the program stands there, run bit or not, so that a failed start names the file at fault; else beside
// the client (the build tree); where neither holds it, the private folder where that exists, as an installed client
// has it.
std::string ErrorBoxProgramFor(const std::string& ClientFolder);

// The box program and its first arguments; empty (the client's case): ERROR_BOX_PROGRAM in the private folder.
// Tests put a box of their own there, which is started also under the headless drivers. The program gets, after
// these, this process's id, the caption and the text (UTF-8), and the descriptor BOX_ALIVE_FILE, which it and all
// it starts keep open until the box is gone.
extern std::vector<std::string> ErrorBoxCommand;
inline constexpr int BOX_ALIVE_FILE = 3;

// The box program's work, on its command line: the client's process id, the caption and the text. Returns the
// program's exit status.
int RunErrorBox(int Count, char** Words);
