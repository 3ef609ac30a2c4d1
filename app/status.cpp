/*
 * Sets the control layer's shared state to a known start, releases it at the end, and masks links
 * in text. InitStatus resets globals that belong to several modules and compiles the link pattern;
 * ExitStatus frees what is held. CheckTextForLinks searches a normalized copy with that pattern
 * and carries each span found back to the original by its offset, which works because the copy has
 * the same length.
 */
#include "app/status.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/clipboard_copy.h"
#include "app/game_step.h"
#include "app/interaction_slots.h"
#include "app/tooltip.h"
#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "appstate/report_time.h"
#include "foundation/error.h"
#include "foundation/regex.h"
#include "foundation/text.h"
#include "net/connection_state.h"
#include "net/stored_error_reports.h"

namespace {
// Labels ending in a dot, then one of the top-level domains (the first alternative that leads to a match wins), or
// four groups of one to three digits.
const char LINK_PATTERN[] =
    "(([a-z0-9_$\\+-]+\\.)+(xn\\-\\-hlcj6aya9esc7a|xn\\-\\-hgbk6aj7f53bba|xn\\-\\-11b5bs3a9aj6g|xn\\-\\-80akhbyknj4"
    "f|xn\\-\\-9t4b11yi5a|xn\\-\\-kgbechtv|xn\\-\\-jxalpdlp|xn\\-\\-g6w251d|xn\\-\\-deba0ad|xn\\-\\-0zwm56d|xn\\-\\-zck"
    "zah|travel|museum|name|mobi|jobs|info|coop|asia|arpa|aero|tel|pro|org|net|mil|int|gov|edu|com|cat|bi"
    "z|zw|zm|za|yu|yt|ye|ws|wf|vu|vn|vi|vg|ve|vc|va|uz|uy|us|uk|ug|ua|tz|tw|tv|tt|tr|tp|to|tn|tm|tl|tk|tj"
    "|th|tg|tf|td|tc|sz|sy|sv|su|st|sr|so|sn|sm|sl|sk|sj|si|sh|sg|se|sd|sc|sb|sa|rw|ru|rs|ro|re|qa|py|pw|"
    "pt|ps|pr|pn|pm|pl|pk|ph|pg|pf|pe|pa|om|nz|nu|nr|np|no|nl|ni|ng|nf|ne|nc|na|mz|my|mx|mw|mv|mu|mt|ms|m"
    "r|mq|mp|mo|mn|mm|ml|mk|mh|mg|me|md|mc|ma|ly|lv|lu|lt|ls|lr|lk|li|lc|lb|la|kz|ky|kw|kr|kp|kn|km|ki|kh"
    "|kg|ke|jp|jo|jm|je|it|is|ir|iq|io|in|im|il|ie|id|hu|ht|hr|hn|hm|hk|gy|gw|gu|gt|gs|gr|gq|gp|gn|gm|gl|"
    "gi|gh|gg|gf|ge|gd|gb|ga|fr|fo|fm|fk|fj|fi|eu|et|es|er|eg|ee|ec|dz|do|dm|dk|dj|de|cz|cy|cx|cv|cu|cr|c"
    "o|cn|cm|cl|ck|ci|ch|cg|cf|cd|cc|ca|bz|by|bw|bv|bt|bs|br|bo|bn|bm|bj|bi|bh|bg|bf|be|bd|bb|ba|az|ax|aw"
    "|au|at|as|ar|aq|ao|an|am|al|ai|ag|af|ae|ad|ac)|[0-9][0-9]?[0-9]?\\.[0-9][0-9]?[0-9]?\\.[0-9][0-9]?[0-9"
    "]?\\.[0-9][0-9]?[0-9]?)";

bool IsPlainCharacter(char Character) {
    // As unsigned, bytes above 127 compare as 128 to 255 and fall outside the ASCII ranges below.
    const unsigned char Byte = static_cast<unsigned char>(Character);
    if ((Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') || (Byte >= '0' && Byte <= '9')) return true;
    // strchr also finds the terminating zero of its list, so without the first test a zero byte
    // would count as plain.
    return Byte != 0 && std::strchr("\n $&)+-./:;=?@_", Byte) != nullptr;
}

// One program serves all checks, and it also holds the match positions, so these must be read
// before the next search.
std::unique_ptr<TRegexpProgram> CompiledLinkPattern;

// Compiled by InitStatus; a check before it (a tool, a test) compiles it then.
TRegexpProgram* LinkPattern() {
    if (CompiledLinkPattern == nullptr) CompiledLinkPattern = RegComp(LINK_PATTERN);
    // A pattern that does not compile raises an error here, so callers need no null test.
    CHECK_AS(CompiledLinkPattern != nullptr, "LinkPattern!=NULL");
    return CompiledLinkPattern.get();
}
}  // namespace

void InitStatus(bool GameMaster) try {
    SetLinkWarningHandler(RequestLinkCopyWarning);
    ClearTaintedClipboardText();
    // Dropping the old program forces a new compile, so a bad pattern shows at start-up and not at
    // the first text checked.
    CompiledLinkPattern.reset();
    LinkPattern();
    const TObject Nothing{};
    SetDragSource(Nothing, 0, 0, 0, 0);
    SetLookedObject(Nothing, 0, 0, 0, 0);
    SetUsedObject(Nothing, 0, 0, 0, 0);
    LookedCreatureID = 0;
    SetConnectionState(OFFLINE);
    // Overwrites whatever the settings record held for this flag.
    Preferences.GameMaster = GameMaster;
    SetActionState(ACTIONSTATE_NONE);
    SetTooltipText(nullptr);
    LastReportTime = 0;
}
PASS_ON(GameMaster)

void ExitStatus() {
    ClearErrorReports();
    ClearTaintedClipboardText();
    // Leaves a null pointer, so a later check would compile the pattern again.
    CompiledLinkPattern.reset();
    SetTooltipText(nullptr);
    SetActionState(ACTIONSTATE_NONE);
}

// The search runs on a lowered copy whose unusual characters are "_", so that letters outside a to z inside an
// address still count as label characters; the spans found there are masked in the text itself.
bool CheckTextForLinks(char* Text) try {
    CHECK_AS(Text != nullptr, "Text");
    std::string Copy(Text);
    // The pattern lists small letters only; lowering the copy lets it match addresses in any case.
    StrToLower(Copy.data());
    // Bytes are replaced one for one to keep the offsets equal; a letter stored as two bytes
    // becomes "__".
    for (char& Character : Copy)
        if (!IsPlainCharacter(Character)) Character = '_';
    TRegexpProgram* Program = LinkPattern();
    const char* const Begin = Copy.c_str();
    const char* const End = Begin + Copy.size();
    const char* Search = Begin;
    bool Found = false;
    while (Search < End && RegExec(Program, Search) == 1) {
        Found = true;
        // The span starts inverted and widens to the smallest start and largest end over all
        // slots; slots without a position are null and skipped.
        const char* SpanStart = End;
        const char* SpanEnd = Search;
        for (int Slot = 0; Slot < REGEXP_SLOTS; ++Slot) {
            if (Program->MatchStart[Slot] != nullptr && Program->MatchStart[Slot] < SpanStart)
                SpanStart = Program->MatchStart[Slot];
            if (Program->MatchEnd[Slot] != nullptr && Program->MatchEnd[Slot] > SpanEnd)
                SpanEnd = Program->MatchEnd[Slot];
        }
        // An empty span would leave Search in place and repeat the same match forever.
        if (SpanStart >= SpanEnd) break;
        // The test runs on the original bytes: "see bär.com", with a one-byte "ä", is searched as
        // "see b_r.com", the match covers offsets 4 up to 11, and the text becomes "see b?r.com".
        // A real "_" is plain and stays.
        for (char* Character = Text + (SpanStart - Begin); Character < Text + (SpanEnd - Begin); ++Character)
            if (!IsPlainCharacter(*Character)) *Character = '?';
        // Going on behind the match finds further links in the same text.
        Search = SpanEnd;
    }
    return Found;
}
PASS_ON()
