// What every fuzz target needs around the code it feeds: private folders for the files a run writes, input
// written to a file for the readers that take a file name, and the outcomes that count as a refusal.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/error.h"

// Points the program, user and cache folders into a folder of this run, removed at exit.
void UsePrivateFolders();
// The folder UsePrivateFolders made.
const std::string& PrivateFolder();

// Writes the input to a file of that name in the private folder and answers its path.
std::string WriteInputFile(const char* Name, const std::uint8_t* Data, std::size_t Size);

// Runs Operation; an error of ours, a standard exception or a fatal code is a refusal of the input, as the
// program's receive loop and start-up take them. Answers
// true when the operation ran through.
template <typename TOperation>
bool RunRefusing(TOperation&& Operation) {
    try {
        Operation();
        return true;
    } catch (const TMyException&) {
        return false;
    } catch (PROGRAM_ERROR) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Ends the run with a report when an input broke a promise the code makes (not a crash, but as serious).
[[noreturn]] void FailInput(const char* Promise);
