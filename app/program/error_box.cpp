// The error box: started by the client when it has to stop, shows why in a process of its own and ends with the
// client.
#include "platform/message_box.h"

int main(int argc, char** argv) { return RunErrorBox(argc, argv); }
