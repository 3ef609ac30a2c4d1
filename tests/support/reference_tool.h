// Runs outside reference programs (python3, coreutils) on test data, so that results can be compared with theirs.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

// True when Program is found on the search path.
bool HaveProgram(const std::string& Program);

// Runs CommandLine through the shell with Input (any bytes) on its standard input. Returns its standard output,
// or nothing when it could not be started or ended with a non-zero code.
std::optional<std::string> RunReferenceTool(const std::string& CommandLine, const std::string& Input);

// Runs a python3 program text with Input on its standard input, as RunReferenceTool does.
std::optional<std::string> RunPython(const std::string& Script, const std::string& Input);

// Text's bytes as lower-case hexadecimal digits, two a byte: how any bytes pass through a reference program's text.
std::string Hex(const std::string& Text);

// Skips the current test, saying why, when the reference program is missing.
#define SKIP_WITHOUT_PROGRAM(Program) \
    if (!HaveProgram(Program))        \
    GTEST_SKIP() << "'" << (Program) << "' is not installed; the comparison with it is skipped"
