// Script files: every token of the input, read with the reader that fits its kind.
#include <cstdint>

#include "foundation/script_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // WriteInputFile builds its path from the folder made here, so this must run before the first
    // input.
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string Path = WriteInputFile("script.cfg", Data, Size);
    TReadScriptFile Script;
    // An error at any token skips the remaining tokens and close(); the result is ignored because
    // a refused script is an acceptable outcome.
    RunRefusing([&] {
        Script.open(Path);
        // Token must be filled once before the first test, so an input without tokens runs no
        // getter.
        for (Script.nextToken(); Script.Token != TOKEN_END; Script.nextToken()) {
            switch (Script.Token) {
                case TOKEN_IDENTIFIER:
                    Script.getIdentifier();
                    break;
                case TOKEN_NUMBER:
                    Script.getNumber();
                    break;
                case TOKEN_STRING:
                    Script.getString();
                    break;
                case TOKEN_SPECIAL:
                    Script.getSpecial();
                    break;
                default:
                    break;
            }
        }
        Script.close();
    });
    return 0;
}
