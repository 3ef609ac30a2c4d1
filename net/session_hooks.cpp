#include "net/session_hooks.h"

#include "foundation/error.h"

TSessionHooks& SessionHooks() {
    static TSessionHooks Hooks;
    return Hooks;
}

void ResetGameScreenOfSession() try {
    CHECK(SessionHooks().GameScreenReset != nullptr);
    SessionHooks().GameScreenReset();
}
PASS_ON()

void AnnounceCharacterName(const std::string& Name) try {
    CHECK(SessionHooks().CharacterNameChanged != nullptr);
    SessionHooks().CharacterNameChanged(Name);
}
PASS_ON(Name)
