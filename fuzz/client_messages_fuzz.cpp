// The test server's reading of the client's game messages: every input is one message, read by its layout into
// one log line.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "tools/testserver/client_message_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const TBytes Message(Data, Data + Size);
    const std::string Line = DescribeClientMessage(Message);
    if (Line.find('\n') != std::string::npos || Line.find('\r') != std::string::npos) {
        FailInput("a message is logged on one line");
    }
    const bool Decoded = DecodesAsClientMessage(Message);
    const bool Refused = Line.ends_with(" bytes)") && Line.find("undecodable (") != std::string::npos;
    if (!Decoded && !Refused) FailInput("an undecodable message is logged as such");
    // A text shows at most its first characters, so no field makes a line much longer than its bytes.
    if (Line.size() > 64 + Size * 24) FailInput("the log line stays near the message's size");
    return 0;
}
