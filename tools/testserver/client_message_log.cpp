/*
 * Turns a message from the client into one line of log text, or finds that it does not decode.
 * Decode looks up the type byte in LAYOUTS and lets a TFieldLog read the fields in wire order,
 * adding " name=value" for each. Most types are described by a string in the table; those whose
 * fields depend on earlier values have a Describe function. A message that ends early, runs on or
 * holds an unknown variant is logged as undecodable with its size. Both public functions go
 * through Decode, so they agree on what decodes.
 */
#include "tools/testserver/client_message_log.h"

#include <cstdio>
#include <stdexcept>

#include "net/message_types.h"

namespace {
// Fields as "name:kind", separated by spaces. Kinds: B u8, W u16, D u32, S string, P position (u16 x, u16 y, u8 z).
struct TLayout {
    // The message's first byte, by which FindLayout picks the entry.
    int Type;
    const char* Name;
    // An empty string means that nothing follows the type byte; null means that DescribeFields has
    // a reader for this type.
    const char* Fields;
};

// A new type needs a line here, and with null fields also a case in DescribeFields. The order
// within a field string is the order on the wire. Names may repeat, but must hold no blank or
// colon, since layout splits at these.
constexpr TLayout LAYOUTS[] = {
    {CENTERWORLD, "CENTERWORLD", ""},
    {CLOGOUT, "CLOGOUT", ""},
    {CPING, "CPING", ""},
    {CPINGBACK, "CPINGBACK", ""},
    {CPERFORMANCEMETRICS, "CPERFORMANCEMETRICS", "min:W max:W mean:W min:W max:W mean:W limit:W"},
    {CGOPATH, "CGOPATH", nullptr},
    {CGONORTH, "CGONORTH", ""},
    {CGOEAST, "CGOEAST", ""},
    {CGOSOUTH, "CGOSOUTH", ""},
    {CGOWEST, "CGOWEST", ""},
    {CSTOPWALKING, "CSTOPWALKING", ""},
    {CGONORTHEAST, "CGONORTHEAST", ""},
    {CGOSOUTHEAST, "CGOSOUTHEAST", ""},
    {CGOSOUTHWEST, "CGOSOUTHWEST", ""},
    {CGONORTHWEST, "CGONORTHWEST", ""},
    {CTURNNORTH, "CTURNNORTH", ""},
    {CTURNEAST, "CTURNEAST", ""},
    {CTURNSOUTH, "CTURNSOUTH", ""},
    {CTURNWEST, "CTURNWEST", ""},
    {CEQUIPOBJECT, "CEQUIPOBJECT", "type:W data:B"},
    {CMOVEOBJECT, "CMOVEOBJECT", "from:P type:W stack:B to:P count:B"},
    {CLOOKATNPCTRADEOBJECT, "CLOOKATNPCTRADEOBJECT", "type:W data:B"},
    {CBUYOBJECT, "CBUYOBJECT", "type:W data:B amount:B ignorecapacity:B backpacks:B"},
    {CSELLOBJECT, "CSELLOBJECT", "type:W data:B amount:B keepequipped:B"},
    {CCLOSENPCTRADE, "CCLOSENPCTRADE", ""},
    {CTRADEOBJECT, "CTRADEOBJECT", "at:P type:W stack:B creature:D"},
    {CLOOKATTRADEOBJECT, "CLOOKATTRADEOBJECT", "side:B position:B"},
    {CACCEPTTRADE, "CACCEPTTRADE", ""},
    {CCLOSETRADE, "CCLOSETRADE", ""},
    {CUSEOBJECT, "CUSEOBJECT", "at:P type:W stack:B container:B"},
    {CUSETWOOBJECTS, "CUSETWOOBJECTS", "from:P type:W stack:B to:P type:W stack:B"},
    {CUSEONCREATURE, "CUSEONCREATURE", "at:P type:W stack:B creature:D"},
    {CROTATEOBJECT, "CROTATEOBJECT", "at:P type:W stack:B"},
    {CCLOSECONTAINER, "CCLOSECONTAINER", "container:B"},
    {CUPCONTAINER, "CUPCONTAINER", "container:B"},
    {CEDITTEXT, "CEDITTEXT", "object:D text:S"},
    {CEDITLIST, "CEDITLIST", "type:B id:D text:S"},
    {CWRAPOBJECT, "CWRAPOBJECT", "at:P type:W stack:B"},
    {CLOOKATOBJECT, "CLOOKATOBJECT", "at:P type:W stack:B"},
    {CLOOKATCREATURE, "CLOOKATCREATURE", "creature:D"},
    {CJOINAGGRESSION, "CJOINAGGRESSION", "creature:D"},
    {CTALK, "CTALK", nullptr},
    {CREQUESTCHANNELS, "CREQUESTCHANNELS", ""},
    {CJOINCHANNEL, "CJOINCHANNEL", "channel:W"},
    {CLEAVECHANNEL, "CLEAVECHANNEL", "channel:W"},
    {COPENPRIVATECHANNEL, "COPENPRIVATECHANNEL", "name:S"},
    {CREQUESTEDITGUILDMESSAGE, "CREQUESTEDITGUILDMESSAGE", ""},
    {CGUILDMESSAGE, "CGUILDMESSAGE", "text:S"},
    {CCLOSENPCCHANNEL, "CCLOSENPCCHANNEL", ""},
    {CSETTACTICS, "CSETTACTICS", "attack:B chase:B secure:B pvp:B"},
    {CATTACK, "CATTACK", "creature:D sequence:D"},
    {CFOLLOW, "CFOLLOW", "creature:D sequence:D"},
    {CINVITETOPARTY, "CINVITETOPARTY", "character:D"},
    {CJOINPARTY, "CJOINPARTY", "character:D"},
    {CREVOKEPARTYINVITATION, "CREVOKEPARTYINVITATION", "character:D"},
    {CPASSPARTYLEADERSHIP, "CPASSPARTYLEADERSHIP", "character:D"},
    {CLEAVEPARTY, "CLEAVEPARTY", ""},
    {CSHAREDEXPERIENCE, "CSHAREDEXPERIENCE", "enable:D"},
    {CCREATEPRIVATECHANNEL, "CCREATEPRIVATECHANNEL", ""},
    {CINVITETOCHANNEL, "CINVITETOCHANNEL", "name:S channel:W"},
    {CEXCLUDEFROMCHANNEL, "CEXCLUDEFROMCHANNEL", "name:S channel:W"},
    {CCANCEL, "CCANCEL", ""},
    {CBROWSEFIELD, "CBROWSEFIELD", "at:P"},
    {CSEEKINCONTAINER, "CSEEKINCONTAINER", "container:B index:W"},
    {CREQUESTOUTFIT, "CREQUESTOUTFIT", ""},
    {CSETOUTFIT, "CSETOUTFIT", "outfit:W head:B primary:B secondary:B detail:B addons:B mount:W"},
    {CMOUNT, "CMOUNT", "mount:B"},
    {CADDBUDDY, "CADDBUDDY", "name:S"},
    {CREMOVEBUDDY, "CREMOVEBUDDY", "character:D"},
    {CEDITBUDDY, "CEDITBUDDY", "character:D description:S icon:D notify:B"},
    {CBUGREPORT, "CBUGREPORT", nullptr},
    {CTHANKYOU, "CTHANKYOU", "statement:D"},
    {CERRORFILEENTRY, "CERRORFILEENTRY", "title:S date:S text:S comment:S"},
    {CSELECTSHOPOFFER, "CSELECTSHOPOFFER", "kind:B offer:D"},
    {CTRANSFERCOINS, "CTRANSFERCOINS", "recipient:S amount:D"},
    {CREQUESTQUESTLOG, "CREQUESTQUESTLOG", ""},
    {CREQUESTQUESTLINE, "CREQUESTQUESTLINE", "quest:W"},
    {CRULEVIOLATIONREPORT, "CRULEVIOLATIONREPORT", nullptr},
    {CLEAVEMARKET, "CLEAVEMARKET", ""},
    {CBROWSEMARKET, "CBROWSEMARKET", "what:W"},
    {CCREATEMARKETOFFER, "CCREATEMARKETOFFER", "kind:B type:W amount:W price:D anonymous:B"},
    {CCANCELMARKETOFFER, "CCANCELMARKETOFFER", "timestamp:D counter:W"},
    {CACCEPTMARKETOFFER, "CACCEPTMARKETOFFER", "timestamp:D counter:W amount:W"},
    {CMODALDIALOGANSWER, "CMODALDIALOGANSWER", "dialog:D button:B choice:B"},
    {COPENSHOP, "COPENSHOP", "service:B category:S"},
    {CREQUESTSHOPOFFERS, "CREQUESTSHOPOFFERS", "kind:B category:S"},
    {CBUYSHOPOFFER, "CBUYSHOPOFFER", nullptr},
    {COPENTRANSACTIONHISTORY, "COPENTRANSACTIONHISTORY", "pagesize:B"},
    {CREQUESTTRANSACTIONHISTORY, "CREQUESTTRANSACTIONHISTORY", "page:D pagesize:B"},
};

// The wire modes of talk, by what follows the mode byte.
constexpr int PLAIN_TALK_MODES[] = {1, 2, 3, 12, 13};
// An addressee's name stands between mode and text.
constexpr int PRIVATE_TALK_MODES[] = {5, 16};
// A channel id stands between mode and text.
constexpr int CHANNEL_TALK_MODES[] = {7, 14, 33, 35};
// Categories run from 0 to 3. Only map and typo reports carry more than the text.
constexpr int BUG_MAP = 0, BUG_TYPO = 1, BUG_CATEGORIES = 4;
// REPORT_BOT is also the highest kind that DescribeRuleViolationReport accepts.
constexpr int REPORT_NAME = 0, REPORT_STATEMENT = 1, REPORT_BOT = 2;
constexpr int SHOP_OFFER_WITH_NAME = 1;

// Gives null for a type the table does not have. The pointer stays valid, as the table lives as
// long as the program.
const TLayout* FindLayout(int Type) {
    for (const TLayout& Layout : LAYOUTS) {
        if (Layout.Type == Type) return &Layout;
    }
    return nullptr;
}

// The array's length is deduced, so mode lists of different sizes can be passed without a count.
template <std::size_t N>
bool OneOf(int Value, const int (&Values)[N]) {
    for (int Candidate : Values) {
        if (Candidate == Value) return true;
    }
    return false;
}

// A text as the log shows it: quoted, cut, with bytes outside printable ASCII as \xNN so that it stays one line.
std::string QuoteText(const std::string& Text) {
    std::string Quoted = "\"";
    const std::size_t Shown = Text.size() < LOGGED_TEXT_LENGTH ? Text.size() : LOGGED_TEXT_LENGTH;
    for (std::size_t Index = 0; Index < Shown; ++Index) {
        // A plain char may be negative; as an unsigned value, bytes from 0x80 up land in the
        // escape branch and print as two digits.
        const unsigned char Character = static_cast<unsigned char>(Text[Index]);
        // Escaping both keeps a quote or backslash in the text apart from the closing quote and
        // the \x escapes.
        if (Character == '"' || Character == '\\') {
            Quoted += '\\';
            Quoted += static_cast<char>(Character);
        } else if (Character < 0x20 || Character >= 0x7F) {
            // Room for the backslash, the x, two digits and the terminating zero.
            char Escape[5];
            std::snprintf(Escape, sizeof(Escape), "\\x%02x", Character);
            Quoted += Escape;
        } else {
            Quoted += static_cast<char>(Character);
        }
    }
    // The number is the full length in bytes, not the part shown, so a cut text can be recognised.
    // The three bytes a"b become "a\"b" (3).
    return Quoted + "\" (" + std::to_string(Text.size()) + ")";
}

// Reads fields in order and writes them after the line so far; every read throws at the message's end.
class TFieldLog {
public:
    explicit TFieldLog(const TBytes& Message) : Reader(Message) {}
    // Takes the type byte off the front without logging it, because Decode puts type and name at
    // the head of the line. It has to be called before any field is read.
    int type() { return Reader.byte(); }
    // The reads that log a number also return it, so that a Describe function can branch on a
    // value or loop by it.
    int byte(const char* Name) { return number(Name, Reader.byte()); }
    int word(const char* Name) { return number(Name, Reader.word()); }
    std::uint32_t quad(const char* Name) { return number(Name, Reader.quad()); }
    void string(const char* Name) { add(Name, QuoteText(Reader.string())); }
    void position(const char* Name) {
        // The declarators are evaluated from left to right, which fixes the order of the reads; as
        // arguments of one call they could run in any order.
        const int x = Reader.word(), y = Reader.word(), z = Reader.byte();
        add(Name, std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    // Reads one field of the kind given by a letter of the layout strings.
    void field(const std::string& Name, char Kind) {
        switch (Kind) {
            case 'B':
                byte(Name.c_str());
                break;
            case 'W':
                word(Name.c_str());
                break;
            case 'D':
                quad(Name.c_str());
                break;
            case 'S':
                string(Name.c_str());
                break;
            case 'P':
                position(Name.c_str());
                break;
            default:
                // A wrong letter is a mistake in the table and not in the message. Decode catches
                // only runtime errors, so this one reaches the caller.
                throw std::logic_error("unknown field kind");
        }
    }
    // Walks a field string and reads each entry. For "type:W data:B" the first entry spans 0 to 6
    // and is read as a word named type; the next starts at 7 and ends with the string at 13. Start
    // then becomes 14, which ends the loop. An empty string reads nothing.
    void layout(const char* Fields) {
        const std::string Text = Fields;
        std::size_t Start = 0;
        while (Start < Text.size()) {
            std::size_t End = Text.find(' ', Start);
            if (End == std::string::npos) End = Text.size();
            const std::string Field = Text.substr(Start, End - Start);
            const std::size_t Colon = Field.find(':');
            field(Field.substr(0, Colon), Field[Colon + 1]);
            Start = End + 1;
        }
    }
    // Thrown when a variant is unknown: the message is undecodable, like one cut short.
    [[noreturn]] static void refuse() { throw std::runtime_error("unknown variant"); }
    // Called after the last field. Bytes left over mean that the layout does not fit the message,
    // even though every read succeeded.
    void finish() const {
        if (Reader.left() != 0) throw std::runtime_error("message runs on past its fields");
    }
    const std::string& line() const { return Line; }

private:
    // Keeps the type of the value, so a quad above the range of int is printed and returned
    // unsigned.
    template <typename T>
    T number(const char* Name, T Value) {
        add(Name, std::to_string(Value));
        return Value;
    }
    // Each field begins with its own blank, so Decode can append the line to the head as it is.
    void add(const char* Name, const std::string& Value) {
        Line += ' ';
        Line += Name;
        Line += '=';
        Line += Value;
    }

    TMessageReader Reader;
    std::string Line;
};

// The first byte says how many step bytes follow. The bytes 2, 1, 3 give " steps=2 step=1 step=3";
// a count of 0 reads no step.
void DescribePath(TFieldLog& Log) {
    const int Steps = Log.byte("steps");
    for (int Index = 0; Index < Steps; ++Index) Log.byte("step");
}

// The mode decides what precedes the text: mode 5 has a name there, mode 7 a channel id, mode 1
// nothing. A mode in none of the three lists is refused, as the place of the text would be
// unknown.
void DescribeTalk(TFieldLog& Log) {
    const int Mode = Log.byte("mode");
    if (OneOf(Mode, PRIVATE_TALK_MODES)) {
        Log.string("addressee");
    } else if (OneOf(Mode, CHANNEL_TALK_MODES)) {
        Log.word("channel");
    } else if (!OneOf(Mode, PLAIN_TALK_MODES)) {
        TFieldLog::refuse();
    }
    Log.string("text");
}

// The text comes first in every category. Category 0 adds a position, 1 adds two strings, and 2
// and 3 end after the text.
void DescribeBugReport(TFieldLog& Log) {
    const int Category = Log.byte("category");
    if (Category >= BUG_CATEGORIES) TFieldLog::refuse();
    Log.string("text");
    if (Category == BUG_MAP) Log.position("at");
    if (Category == BUG_TYPO) Log.layout("typo:S correction:S");
}

// Reason, name and comment are common to all kinds. Kind 0 adds a translation, kind 1 a
// translation and a statement id, and kind 2 nothing.
void DescribeRuleViolationReport(TFieldLog& Log) {
    const int Kind = Log.byte("kind");
    if (Kind > REPORT_BOT) TFieldLog::refuse();
    Log.layout("reason:B name:S comment:S");
    if (Kind == REPORT_NAME || Kind == REPORT_STATEMENT) Log.string("translation");
    if (Kind == REPORT_STATEMENT) Log.quad("statement");
}

void DescribeShopPurchase(TFieldLog& Log) {
    Log.quad("offer");
    // A flag of 0 ends the message here, 1 announces a name, and higher values are refused.
    const int Named = Log.byte("named");
    if (Named > SHOP_OFFER_WITH_NAME) TFieldLog::refuse();
    if (Named == SHOP_OFFER_WITH_NAME) Log.string("name");
}

// The table's string is used where there is one; the switch serves only the entries whose fields
// are null.
void DescribeFields(int Type, const TLayout& Layout, TFieldLog& Log) {
    if (Layout.Fields != nullptr) {
        Log.layout(Layout.Fields);
        return;
    }
    switch (Type) {
        case CGOPATH:
            DescribePath(Log);
            break;
        case CTALK:
            DescribeTalk(Log);
            break;
        case CBUGREPORT:
            DescribeBugReport(Log);
            break;
        case CRULEVIOLATIONREPORT:
            DescribeRuleViolationReport(Log);
            break;
        case CBUYSHOPOFFER:
            DescribeShopPurchase(Log);
            break;
        default:
            // Reached when a table entry has null fields and no case above. It is a logic error so
            // that Decode does not report the message as undecodable.
            throw std::logic_error("a layout without fields or reader");
    }
}

// Head is empty or ends in a blank. An empty message gives "undecodable (0 bytes)".
std::string Undecodable(const std::string& Head, const TBytes& Message) {
    return Head + "undecodable (" + std::to_string(Message.size()) + " bytes)";
}

// Writes the message's log line; answers whether it held together.
bool Decode(const TBytes& Message, std::string& Line) {
    // The test for an empty message has to come first, as there is no type byte to read then.
    const TLayout* Layout = Message.empty() ? nullptr : FindLayout(Message[0]);
    if (Layout == nullptr) {
        // A type without an entry is shown by its number alone, since there is no name for it.
        Line = Undecodable(Message.empty() ? "" : std::to_string(Message[0]) + " ", Message);
        return false;
    }
    const std::string Head = std::to_string(Layout->Type) + " " + Layout->Name;
    TFieldLog Log(Message);
    try {
        Log.type();
        DescribeFields(Layout->Type, *Layout, Log);
        Log.finish();
    } catch (const std::runtime_error&) {
        // Fields read before the failure are dropped from the line, as they may come from a
        // misread message.
        Line = Undecodable(Head + " ", Message);
        return false;
    }
    Line = Head + Log.line();
    return true;
}
}  // namespace

// Gives a line in either case; whether decoding succeeded shows only in its wording.
std::string DescribeClientMessage(const TBytes& Message) {
    std::string Line;
    Decode(Message, Line);
    return Line;
}

// Builds the whole line and discards it, so that the answer rests on the same reading as the log.
bool DecodesAsClientMessage(const TBytes& Message) {
    std::string Line;
    return Decode(Message, Line);
}
