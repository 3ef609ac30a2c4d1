/*
 * Plays a small market in memory for one player: gold, a depot, the player's own offers, those of
 * others and a history. answer() reads the client's message and hands it to browsing, creating,
 * cancelling or accepting. The changing calls first check everything, so a refusal leaves the
 * state as it was, and afterwards send the refreshed gold and depot followed by the offers that
 * changed. An offer is known by its timestamp and counter together.
 */
#include "tools/testserver/market.h"

#include <algorithm>

#include "net/message_types.h"
#include "tools/forge/demo_types.h"

namespace {
// These two values share the request field with the object types, so no ware may have either as
// its type.
constexpr int BROWSE_HISTORY = 0xFFFF;
constexpr int BROWSE_OWN_OFFERS = 0xFFFE;
constexpr int MARKET_MESSAGE = 42;  // the message mode of the market's notices
constexpr int MAX_OWN_OFFERS = 100;
constexpr int STATE_CANCELLED = 1, STATE_COMPLETED = 3;
// Offers end a month after a fixed day, so that the ids stay the same from run to run.
constexpr std::uint32_t OFFER_END = 1800000000;
constexpr int DETAIL_TEXTS = 15;
constexpr int DESCRIPTION = 4;

struct TDemoWare {
    int ObjectType;
    const char* Description;
};
constexpr TDemoWare WARES[] = {
    {DEMO_SWORD, "A plain blade"}, {DEMO_SHIELD, "A round wooden shield"}, {DEMO_ARROW, "A bundle of arrows"}};

// Only create() asks this; it keeps new offers to the wares that detail() can describe.
bool IsWare(int ObjectType) {
    return std::any_of(std::begin(WARES), std::end(WARES),
                       [&](const TDemoWare& Ware) { return Ware.ObjectType == ObjectType; });
}

// The layout depends on the list asked for. History and own offers name the object type, as they
// mix wares; the history adds the state; a ware's own list leaves the type out and names the
// character instead.
void WriteOffer(TMessageWriter& Writer, int Request, const TDemoMarketOffer& Offer) {
    Writer.quad(Offer.Timestamp).word(Offer.Counter);
    if (Request == BROWSE_HISTORY || Request == BROWSE_OWN_OFFERS) Writer.word(Offer.ObjectType);
    Writer.word(Offer.Amount).quad(Offer.Price);
    if (Request == BROWSE_HISTORY) Writer.byte(Offer.State);
    if (Request != BROWSE_HISTORY && Request != BROWSE_OWN_OFFERS) Writer.string(Offer.Character);
}
}  // namespace

TDemoMarket::TDemoMarket() {
    Gold = 25000;
    // Goods in a standing sell offer are not counted here: the 100 arrows offered below are apart
    // from these 200.
    Depot = {{DEMO_SWORD, 3}, {DEMO_SHIELD, 1}, {DEMO_ARROW, 200}};
    Others = {
        {OFFER_END + 100, 1, DEMO_SWORD, 2, 900, true, 0, "Brina Vale"},
        {OFFER_END + 200, 1, DEMO_SWORD, 1, 1100, true, 0, "Cora Wren"},
        {OFFER_END + 300, 1, DEMO_SWORD, 4, 1500, false, 0, "Cora Wren"},
        {OFFER_END + 400, 1, DEMO_SWORD, 1, 1300, false, 0, "Brina Vale"},
        {OFFER_END + 500, 1, DEMO_SHIELD, 1, 2400, false, 0, "Brina Vale"},
    };
    OwnOffers = {{OFFER_END + 50, 1, DEMO_ARROW, 100, 3, false, 0, ""}};
    History = {{OFFER_END - 90000, 1, DEMO_SWORD, 1, 1200, false, STATE_COMPLETED, ""},
               {OFFER_END - 80000, 2, DEMO_SHIELD, 1, 2000, true, 2, ""}};
}

TBytes TDemoMarket::enter() const {
    TMessageWriter Writer;
    // The gold has 64 bits and goes out as two halves, the lower first: 25000 is sent as 25000 and
    // 0.
    Writer.byte(SMARKETENTER).quad(static_cast<std::uint32_t>(Gold)).quad(static_cast<std::uint32_t>(Gold >> 32));
    // The number of own offers fits its byte because create() stops at MAX_OWN_OFFERS.
    Writer.byte(static_cast<int>(OwnOffers.size())).word(static_cast<int>(Depot.size()));
    for (const auto& [Type, Amount] : Depot) Writer.word(Type).word(Amount);
    return Writer.result();
}

TBytes TDemoMarket::dialog() {
    TMessageWriter Writer;
    // A title longer than any caption, which the client cuts.
    const std::string Title = "Ferry" + std::string(FERRY_TITLE_LENGTH - 5, '~');
    Writer.byte(SSHOWMODALDIALOG).quad(1).string(Title).string("Where shall the ferry take you?");
    // Each list starts with its count, followed by pairs of a label and the number that stands for
    // it.
    Writer.byte(4).string("Go").byte(1).string("Stay").byte(2).string("Ask").byte(3).string("Wave").byte(4);
    Writer.byte(3).string("North Cape").byte(1).string("South Bay").byte(2).string("Misty Isle").byte(3);
    Writer.byte(2).byte(1).byte(0);  // escape: stay; enter: go; the dialog goes with the game
    return Writer.result();
}

std::vector<TDemoMarketOffer> TDemoMarket::offersOf(int ObjectType) const {
    std::vector<TDemoMarketOffer> Listed;
    for (const TDemoMarketOffer& Offer : Others)
        if (Offer.ObjectType == ObjectType) Listed.push_back(Offer);
    return Listed;
}

int TDemoMarket::depotAmount(int ObjectType) const {
    for (const auto& [Type, Amount] : Depot)
        if (Type == ObjectType) return Amount;
    return 0;
}

// Adds or takes goods and keeps the depot free of empty entries, so enter() lists only what is
// there. Callers check the amount before taking; a negative change to a ware that is not there
// does nothing.
void TDemoMarket::changeDepot(int ObjectType, int Change) {
    for (auto& Entry : Depot) {
        if (Entry.first != ObjectType) continue;
        Entry.second += Change;
        // Erasing invalidates Entry and the loop's own iterator, so the return has to follow
        // directly.
        if (Entry.second <= 0) Depot.erase(std::find(Depot.begin(), Depot.end(), Entry));
        return;
    }
    if (Change > 0) Depot.emplace_back(ObjectType, Change);
}

// Writes two lists, buy offers first and then sell offers, each led by its count. An empty side
// still sends a 0, which keeps the second list in its place.
TBytes TDemoMarket::browse(int Request, const std::vector<TDemoMarketOffer>& Offers) const {
    TMessageWriter Writer;
    Writer.byte(SMARKETBROWSE).word(Request);
    for (const bool Buy : {true, false}) {
        // The count goes out before the offers, so they are gathered first. Pointers will do, as
        // Offers outlives the call.
        std::vector<const TDemoMarketOffer*> Side;
        for (const TDemoMarketOffer& Offer : Offers)
            if (Offer.Buy == Buy) Side.push_back(&Offer);
        Writer.quad(static_cast<std::uint32_t>(Side.size()));
        for (const TDemoMarketOffer* Offer : Side) WriteOffer(Writer, Request, *Offer);
    }
    return Writer.result();
}

// Busy sales of swords on six days set a reference price of 1,200 gold; the other wares have too few.
TBytes TDemoMarket::detail(int ObjectType) const {
    TMessageWriter Writer;
    Writer.byte(SMARKETDETAIL).word(ObjectType);
    std::string Description;
    for (const TDemoWare& Ware : WARES)
        if (Ware.ObjectType == ObjectType) Description = Ware.Description;
    // All fifteen texts are always sent, empty except the description, because they are told apart
    // by position alone.
    for (int Index = 0; Index < DETAIL_TEXTS; ++Index) Writer.string(Index == DESCRIPTION ? Description : "");
    Writer.byte(1).quad(3).quad(2700).quad(1000).quad(800);
    const int Days = ObjectType == DEMO_SWORD ? 6 : 1;
    Writer.byte(Days);
    // Every day gets the same entry: 2 sales for 2400 together make the 1,200 apiece mentioned
    // above.
    for (int Day = 0; Day < Days; ++Day) Writer.quad(2).quad(2400).quad(1400).quad(1000);
    return Writer.result();
}

TBytes TDemoMarket::refusal(const std::string& Text) const {
    TMessageWriter Writer;
    Writer.byte(SMESSAGE).byte(MARKET_MESSAGE).string(Text);
    return Writer.result();
}

// Returns false for a message that is not the market's and leaves Replies alone, so the caller can
// try elsewhere. True means handled, even if the reply was a refusal.
bool TDemoMarket::answer(const TBytes& Message, std::vector<TBytes>& Replies) {
    TMessageReader Reader(Message);
    const int Type = Reader.byte();
    switch (Type) {
        case CLEAVEMARKET: {
            TMessageWriter Writer;
            Writer.byte(SMARKETLEAVE);
            Replies.push_back(Writer.result());
            return true;
        }
        case CBROWSEMARKET: {
            const int Request = Reader.word();
            if (Request == BROWSE_HISTORY) {
                Replies.push_back(browse(Request, History));
            } else if (Request == BROWSE_OWN_OFFERS) {
                Replies.push_back(browse(Request, OwnOffers));
            } else {
                // Any other value is an object type: its details go first, then the offers of
                // others for it.
                Replies.push_back(detail(Request));
                Replies.push_back(browse(Request, offersOf(Request)));
            }
            return true;
        }
        case CCREATEMARKETOFFER:
            create(Reader, Replies);
            return true;
        case CCANCELMARKETOFFER:
            cancel(Reader, Replies);
            return true;
        case CACCEPTMARKETOFFER:
            accept(Reader, Replies);
            return true;
        default:
            return false;
    }
}

// The offer's goods leave the depot or the purse while it stands; the new offer comes as an update of the own
// offers, after the refreshed gold, offer count and depot.
void TDemoMarket::create(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    TDemoMarketOffer Offer;
    Offer.Buy = Reader.byte() == 0;
    Offer.ObjectType = Reader.word();
    Offer.Amount = Reader.word();
    Offer.Price = Reader.quad();
    if (!IsWare(Offer.ObjectType) || Offer.Amount == 0 || Offer.Price == 0) {
        Replies.push_back(refusal("This item cannot be traded on the market."));
        return;
    }
    // Widened before multiplying, because a 16-bit amount times a 32-bit price can pass 32 bits:
    // 100 pieces at 50,000,000 make 5,000,000,000.
    const std::uint64_t Cost = static_cast<std::uint64_t>(Offer.Amount) * Offer.Price;
    if (OwnOffers.size() >= MAX_OWN_OFFERS) {
        Replies.push_back(refusal("You cannot create more offers."));
        return;
    }
    // A buy offer is measured against the purse, a sell offer against the depot. Gold is unsigned,
    // so the subtraction below relies on this check.
    if (Offer.Buy ? Cost > Gold : depotAmount(Offer.ObjectType) < Offer.Amount) {
        Replies.push_back(refusal(Offer.Buy ? "You do not have enough gold to create this offer."
                                            : "You do not have enough items to create this offer."));
        return;
    }
    if (Offer.Buy)
        Gold -= Cost;
    else
        changeDepot(Offer.ObjectType, -Offer.Amount);
    Offer.Timestamp = OFFER_END + 1000;
    // Every new offer gets the same timestamp, so the counter alone tells them apart.
    Offer.Counter = NextCounter++;
    OwnOffers.push_back(Offer);
    Replies.push_back(enter());
    Replies.push_back(browse(BROWSE_OWN_OFFERS, {Offer}));
}

// A cancelled offer gives its goods back and moves to the history.
void TDemoMarket::cancel(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const std::uint32_t Timestamp = Reader.quad();
    const int Counter = Reader.word();
    const auto Found = std::find_if(OwnOffers.begin(), OwnOffers.end(), [&](const TDemoMarketOffer& Offer) {
        return Offer.Timestamp == Timestamp && Offer.Counter == Counter;
    });
    if (Found == OwnOffers.end()) {
        Replies.push_back(refusal("This offer does not exist anymore."));
        return;
    }
    // Copied before the erase, which invalidates Found. Cancelling the first offer of 100 arrows
    // brings the depot from 200 to 300 and leaves no own offers.
    TDemoMarketOffer Offer = *Found;
    OwnOffers.erase(Found);
    if (Offer.Buy)
        Gold += static_cast<std::uint64_t>(Offer.Amount) * Offer.Price;
    else
        changeDepot(Offer.ObjectType, Offer.Amount);
    TDemoMarketOffer Finished = Offer;
    Finished.State = STATE_CANCELLED;
    History.push_back(Finished);
    TDemoMarketOffer Gone = Offer;
    // The own offer is sent once more with amount 0 to show that nothing of it remains, while the
    // history entry keeps the full amount.
    Gone.Amount = 0;
    Replies.push_back(enter());
    Replies.push_back(browse(BROWSE_OWN_OFFERS, {Gone}));
    Replies.push_back(browse(BROWSE_HISTORY, {Finished}));
}

// Buying from a sell offer costs gold and fills the depot; selling to a buy offer the other way round.
void TDemoMarket::accept(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    // Buying one of the four swords at 1500 takes the gold from 25000 to 23500 and the swords in
    // the depot from 3 to 4, and leaves three on offer.
    const std::uint32_t Timestamp = Reader.quad();
    const int Counter = Reader.word();
    const int Amount = Reader.word();
    const auto Found = std::find_if(Others.begin(), Others.end(), [&](const TDemoMarketOffer& Offer) {
        return Offer.Timestamp == Timestamp && Offer.Counter == Counter;
    });
    // Asking for more than is left gets the same answer as an offer that is gone; nothing is
    // filled in part.
    if (Found == Others.end() || Amount == 0 || Amount > Found->Amount) {
        Replies.push_back(refusal("This offer does not exist anymore."));
        return;
    }
    const std::uint64_t Value = static_cast<std::uint64_t>(Amount) * Found->Price;
    if (Found->Buy ? depotAmount(Found->ObjectType) < Amount : Value > Gold) {
        Replies.push_back(refusal(Found->Buy ? "You do not have enough items to accept this offer."
                                             : "You do not have enough gold to accept this offer."));
        return;
    }
    if (Found->Buy) {
        changeDepot(Found->ObjectType, -Amount);
        Gold += Value;
    } else {
        changeDepot(Found->ObjectType, Amount);
        Gold -= Value;
    }
    Found->Amount -= Amount;
    // Taken after the amount was lowered and before the erase below, so the reply can still show
    // an offer that was used up, then with amount 0.
    TDemoMarketOffer Changed = *Found;
    TDemoMarketOffer Finished = Changed;
    Finished.Amount = Amount;
    Finished.Buy = !Changed.Buy;  // the player's side of the deal
    Finished.State = STATE_COMPLETED;
    // The deal gets an id of its own, so several purchases from one offer stay separate in the
    // history.
    Finished.Counter = NextCounter++;
    Finished.Timestamp = OFFER_END + 2000;
    History.push_back(Finished);
    if (Found->Amount == 0) Others.erase(Found);
    Replies.push_back(enter());
    Replies.push_back(browse(Changed.ObjectType, {Changed}));
    Replies.push_back(browse(BROWSE_HISTORY, {Finished}));
}
