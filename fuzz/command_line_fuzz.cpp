// The command line: any text after the program's name.
#include <cstdint>
#include <string>

#include "foundation/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TCommandLineHelper CommandLine;
    // The size goes along with the pointer, so zero bytes inside the input reach the parser too.
    CommandLine.parse(std::string(reinterpret_cast<const char*>(Data), Size));
    for (const char* Key :
         {"gamemaster", "nodeadconnectiondetection", "host", "port", "engine", "path", "configfile"}) {
        // A value is asked for only once its key is known to be there.
        if (CommandLine.hasKey(Key)) CommandLine.getValue(Key);
    }
    return 0;
}
