// Settings the program makes in its own environment for a library inside it (the thread count of Mesa's software
// rasteriser), kept out of the environment of the programs it starts: a browser opened for a link must not draw
// with the client's limits.
#pragma once
#include <string>
#include <vector>

// Sets Name to Value in this process's environment unless it is set already, since a value the user set stands. A
// value set here stays out of ChildEnvironment. Call it before other threads read the environment.
void SetForThisProcessOnly(const char* Name, const char* Value);

// This process's environment as "NAME=VALUE" entries, without the values SetForThisProcessOnly set: for the programs
// the process starts.
std::vector<std::string> ChildEnvironment();
