// Captions and names that come from the server and stand in a place of fixed width: one that fits shows whole; one
// that does not ends in "..." within the place, and its tooltip holds the whole text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/quest_log.h"
#include "chat/market_state.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/quest_line_dialog.h"
#include "dialogs/quest_log_dialog.h"
#include "dialogs/server_modal_dialog.h"
#include "gui/listbox.h"
#include "gui/listbox_line.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "panels/trade_names_window.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/gui/fixed_font.h"
#include "tests/support/support.h"
#include "world/inventory.h"
#include "world/object_types.h"

namespace {
constexpr int FITTED_ROPE = 145;  // a market ware of the forge's demo data

// What a place shows of a text, the whole line the text makes there (empty: the text itself), the room it has and
// the tooltip resting the pointer there gives.
struct TShown {
    std::string Text;
    int Room = 0;
    std::string Tooltip;
    std::string Whole;
};

// Fills each place with a server text and reads back what it shows. Market offers, quest lines and
// flags, trade offers and the message queue are global, so they are cleared for the next test.
class FittedNamesTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");
        SetActionState(ACTIONSTATE_NONE);
        // ProcessControlMessages builds its dialogs through this hook, which openServerDialog
        // relies on and TearDown resets.
        DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
        ClearAllMarketOffers();
        ClearQuestLines();
        ClearQuestFlags();
    }
    void TearDown() override {
        // The window goes first, while the hooks and object types it was built with still exist.
        ModalWindow.reset();
        DialogHooks() = TDialogHooks();
        GetControlMessageQueue().clear();
        ClearAllMarketOffers();
        ClearQuestLines();
        ClearQuestFlags();
        OwnOffer = TTradeOffer();
        CounterOffer = TTradeOffer();
        ExitObjectTypes();
        DialogScene::TearDown();
    }
    // Earlier tooltips are dropped first, so the result can only come from this idle call. It is
    // empty when the component asks for none.
    std::string idleTooltip(CGUIComponent& Component) {
        Requests->Tooltips.clear();
        Component.handleMouseIdle(1, 1);
        return Requests->Tooltips.empty() ? "" : Requests->Tooltips.back();
    }
    static TShown firstLine(CGUIListbox& List) {
        EXPECT_GE(List.getNumberOfLines(), 1);
        if (List.getNumberOfLines() == 0) return {};
        return {List.getLineText(0), List.getTextWidth(), List.getLine(0).Tooltip, {}};
    }
    // Follows the path of a real server dialog: the record and its end marker are queued, then one
    // processing step opens the window. The returned reference is valid until ModalWindow is
    // reset.
    CGUIModalDialog& openServerDialog(const std::string& Button, const std::string& Choice) {
        auto Record = std::make_unique<TServerDialogRecord>();
        Record->Id = 1;
        Record->Title = "Ferry";
        Record->Text = "Where to?";
        Record->Buttons.emplace_back(Button, std::uint8_t(1));
        Record->Choices.emplace_back(Choice, std::uint8_t(2));
        // The message carries a raw pointer, so release hands the record over to whoever takes the
        // message from the queue.
        PostControlMessage(SERVER_MODAL_DIALOG, Record.release(), 0);
        PostControlMessage(SERVER_MODAL_DIALOG_END, 0, 0);
        ProcessControlMessages();
        return dynamic_cast<CGUIModalDialog&>(*ModalWindow);
    }
    // Looks only at the body's direct children and returns the first listbox. It throws when there
    // is none, because a reference cannot stand for nothing.
    static CGUIListbox& choices(CGUIModalDialog& Dialog) {
        for (CGUIComponent* Child = Dialog.getDialog()->getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* List = dynamic_cast<CGUIListbox*>(Child)) return *List;
        throw std::logic_error("no choice list");
    }
};
}  // namespace

TEST_F(FittedNamesTest, AServersTextWiderThanItsPlaceEndsInDotsWithTheWholeTextAsTooltip) {
    const struct {
        const char* Place;
        // Called twice per place, with the fitting and the too wide text, so each function clears
        // or replaces what its earlier call left behind.
        std::function<TShown(const std::string&)> Show;
        std::string Fitting, TooWide;
    } Places[] = {
        {"server dialog button",
         [&](const std::string& Text) {
             CGUITextButton& Button = *openServerDialog(Text, "Ford").getOkButton();
             return TShown{Button.getShownText(), Button.getWidth(), idleTooltip(Button), {}};
         },
         "Go", "dialog-long" + std::string(38, 'g')},
        {"server dialog choice",
         [&](const std::string& Text) { return firstLine(choices(openServerDialog("Go", Text))); }, "Ford",
         "Ford" + std::string(96, 'd')},
        {"market seller",
         [&](const std::string& Text) {
             ClearAllMarketOffers();
             CMarketBrowseOffersDialog Market;
             // Typing the ware's name narrows the type list until its first line can be chosen;
             // the event then tells the dialog of the choice. The offer is set after that and
             // reaches the list through poll.
             for (const char* Key = GetObjectTypeEntry(FITTED_ROPE).Name; *Key != '\0'; ++Key) Market.handleKey(*Key);
             Market.TypeList->selectLine(0);
             Market.handleEvent(MARKET_EVENT_OBJECT_TYPE);
             SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {1700000000, 1}, FITTED_ROPE, 5, 750,
                            MARKET_OFFER_STATE_NONE, Text.c_str());
             Market.poll();
             TShown Shown = firstLine(*Market.Sell.List);
             // The seller is only one part of the row, so the expected text is the whole row
             // rather than the name alone.
             Shown.Whole = GetBrowseOfferRow(false, 0);
             return Shown;
         },
         "Al", std::string(29, 'S')},
        {"quest log",
         [&](const std::string& Text) {
             ClearQuestLines();
             AddQuestLine(1, Text.c_str(), false);
             CQuestLogDialog Log(-1);
             return firstLine(*Log.getList());
         },
         "moles in the Meadow", std::string(49, 'Q')},
        {"quest line mission",
         [&](const std::string& Text) {
             ClearQuestLines();
             ClearQuestFlags();
             AddQuestLine(1, "moles", false);
             AddQuestFlag(Text.c_str(), "dig");
             CQuestLineDialog Line(0);
             return firstLine(*Line.getList());
         },
         "Find the mole", std::string(49, 'M')},
        {"trade partner",
         [&](const std::string& Text) {
             CounterOffer = TTradeOffer();
             SetCounterTradeOfferName(Text.c_str());
             // The window takes the partner's name from the global counter offer, so name and
             // object are set before update is called.
             AddCounterTradeOfferObject(TObject(FITTED_ROPE));
             CTradeNamesWindow Names;
             Names.update();
             CGUITextRectangle& Name = *Names.getPartnerName();
             return TShown{Name.getLine(0), Name.getWidth(), idleTooltip(Name), {}};
         },
         "Bob", std::string(29, 'T')},
    };
    for (const auto& Place : Places) {
        SCOPED_TRACE(Place.Place);
        const TShown Fits = Place.Show(Place.Fitting);
        EXPECT_EQ(Fits.Text, Fits.Whole.empty() ? Place.Fitting : Fits.Whole);
        // Drops the server dialog before the next one opens. Fits holds copies of the strings, so
        // nothing still points into the window.
        ModalWindow.reset();
        TShown Cut = Place.Show(Place.TooWide);
        // An empty Whole means the place shows the text by itself, without further columns.
        if (Cut.Whole.empty()) Cut.Whole = Place.TooWide;
        // Stops here on short text, since size() - 3 is unsigned and would wrap around for two
        // characters.
        ASSERT_GT(Cut.Text.size(), 3u);
        EXPECT_EQ(Cut.Text.substr(Cut.Text.size() - 3), "...");
        // Everything before the dots must be an unchanged start of the whole line: for "Fordd..."
        // the first five characters are compared.
        EXPECT_EQ(Cut.Whole.compare(0, Cut.Text.size() - 3, Cut.Text, 0, Cut.Text.size() - 3), 0) << Cut.Text;
        // The test font gives the width from the number of characters alone, so the dots count
        // towards the room as well.
        EXPECT_LE(FixedTextWidth(int(Cut.Text.size())), Cut.Room);
        // Searched for rather than compared, because a tooltip may hold more than the name, as
        // with a market row.
        EXPECT_NE(Cut.Tooltip.find(Place.TooWide), std::string::npos) << Cut.Tooltip;
        ModalWindow.reset();
    }
}
