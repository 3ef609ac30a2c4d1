// The new client's installer as the loopback HTTP server serves it to the tests: a file of an installer's size at
// INSTALLER_PATH, a 404 page at INSTALLER_MISSING_PATH and a transfer that stalls at INSTALLER_STALLED_PATH.
#pragma once
#include <cstddef>
#include <string>

constexpr const char* INSTALLER_PATH = "/Olvek_Setup.exe";
constexpr const char* INSTALLER_MISSING_PATH = "/missing/Olvek_Setup.exe";
constexpr const char* INSTALLER_STALLED_PATH = "/stalled/Olvek_Setup.exe";
constexpr std::size_t INSTALLER_BYTES = 3 << 20;

// Answers the request when it asks for one of the installer paths, and says whether it did. A stalled transfer
// holds the connection until the client leaves or StopDescriptor becomes readable.
bool AnswerInstallerRequest(int Descriptor, const std::string& Head, int StopDescriptor);
