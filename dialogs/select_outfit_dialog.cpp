/*
 * Lets the player put together an outfit, its addons, four part colours and a mount, and sends the
 * result to the server on OK. The constructor copies the offered choices into parallel vectors,
 * where one index selects type, name and addons, and works out the starting selection. Every
 * control reports to handleEvent, which changes the selection and then refreshes the previews and
 * names through showOutfit, showMount or selectPart. Until OK the changes stay local, so
 * cancelling or leaving for the store drops them. An empty outfit list is allowed, and code that
 * indexes the outfit vectors has to check for it first.
 */
#include "dialogs/select_outfit_dialog.h"

#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "chat/ingame_shop.h"
#include "foundation/error.h"
#include "foundation/outfit_color.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/checkbox.h"
#include "gui/colored_button.h"
#include "gui/creature_display.h"
#include "gui/frame_window.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "net/store_messages.h"
#include "world/object_types.h"

namespace {
constexpr int SELECT_OUTFIT_PREVIEW_SIZE = 140;
constexpr int MOUNT_X = 318, MOUNT_Y = 102;
constexpr int NAME_WIDTH = 92, NAME_HEIGHT = 20, NAME_Y = 144, ARROW_RIGHT_X = 120, NAME_X = 24;
constexpr int PART_X = 150, PART_SPACING = 24;
constexpr int PALETTE_X = 212, PALETTE_COLUMNS = 19, PALETTE_SPACING = 13;
constexpr int ADDON_X = 150, ADDON_Y = 102, ADDON_SPACING = 26, ADDON_WIDTH = 158, ADDON_HEIGHT = 22;
constexpr int HELP_Y = 186;
constexpr int STORE_UP = 419, STORE_DOWN = 420, PREVIOUS_UP = 75, PREVIOUS_DOWN = 76, NEXT_UP = 77, NEXT_DOWN = 78;
constexpr int PART_UP = 19, PART_DOWN = 20, COLOR_UP = 27, COLOR_DOWN = 28;
constexpr int STORE_OUTFITS = 3, STORE_MOUNTS = 4;
constexpr TColor PREVIEW_BACKGROUND{71, 71, 71};
constexpr TTextStyle NAME_STYLE{4, {192, 192, 192}, CENTER_ALIGN};
constexpr TTextStyle HELP_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr const char* PART_NAMES[] = {"Head", "Primary", "Secondary", "Detail"};
constexpr const char* HELP_TEXT =
    "Select an outfit by clicking on the arrows below the\ncharacter box. Individualise the single parts by\nusing "
    "the colour palette. If you are premium and\nhave earned an outfit addon, you can activate it by\nchecking the "
    "corresponding box. Mounts earned in\nthe game can be selected from the right-hand box.";
// getOutfitName returns a reference, so the case without outfits needs a string that outlives the
// call.
const std::string NO_NAME;

// Index moved by Step within 0 .. Count - 1, wrapping at both ends.
int Wrapped(int Index, int Step, int Count) { return (Index + Step + Count) % Count; }

// Only an addon the outfit offers can be chosen; its box shows whether it is.
void ShowAddonBox(CGUICheckbox* Box, int Bit, int Available, int Selected) {
    if ((Available & Bit) != 0) {
        Box->setChecked((Selected & Bit) != 0);
        Box->setActive(true);
    } else {
        // The check mark is left as it was, so an inactive box may still be checked; readers have
        // to test isActive too.
        Box->setActive(false);
    }
}
}  // namespace

CSelectOutfitDialog::CSelectOutfitDialog(const TOutfitChoice* Data) {
    CHECK_AS(Data != nullptr, "Data!=NULL");
    NumberOfOutfits = static_cast<int>(Data->Outfits.size());
    for (int Index = 0; Index < NumberOfOutfits; ++Index) {
        const TOutfitChoice::TOutfit& Outfit = Data->Outfits[Index];
        OutfitTypes.push_back(Outfit.Type);
        // An addon counts only if the message offers it and the outfit type has it: offered bits 3
        // with a mask of 1 leave 1, and the second box stays inactive.
        AvailableAddons.push_back(Outfit.Addons & GetOutfitAddonMask(Outfit.Type));
        OutfitNames.push_back(Outfit.Name);
        // The first entry with the worn type wins, should the type be listed twice. A negative
        // index means that no match has been found yet. Worn addons that are not available are
        // masked out.
        if (Outfit.Type == Data->OutfitType && OutfitIndex < 0) {
            OutfitIndex = Index;
            SelectedAddons = AvailableAddons[Index] & Data->Addons;
        }
    }
    for (const TOutfitChoice::TMount& Mount : Data->Mounts) {
        // Taken before the push, the vector's size is the index this mount is about to get: 2 for
        // the third one.
        if (Mount.Type == Data->Mount && MountIndex < 0) MountIndex = static_cast<int>(MountTypes.size());
        MountTypes.push_back(Mount.Type);
        MountNames.push_back(Mount.Name);
    }
    if (OutfitIndex < 0) OutfitIndex = 0, SelectedAddons = 0;
    if (MountIndex < 0) MountIndex = 0;
    // A placeholder of type 0 keeps the mount vectors from being empty. MountTypes[MountIndex] is
    // then valid everywhere, and the wrap-around never divides by zero, so the mount code needs no
    // check like the one for outfits.
    if (MountTypes.empty()) {
        MountTypes.push_back(0);
        MountNames.emplace_back("No Mount");
    }
    NumberOfMounts = static_cast<int>(MountTypes.size());
    CurrentOutfit = Data->OutfitType;
    for (int Part = 0; Part < 4; ++Part) Colors[Part] = Data->Colors[Part];

    setSize(BODY_WIDTH, BODY_HEIGHT);
    // With no outfits on offer the preview falls back to the type worn now, as OutfitTypes has no
    // entry to read.
    const int Shown = NumberOfOutfits > 0 ? OutfitTypes[OutfitIndex] : CurrentOutfit;
    OutfitPreview = new CGUICreatureDisplay(Shown, Colors, SelectedAddons, PREVIEW_BACKGROUND);
    OutfitPreview->setSize(SELECT_OUTFIT_PREVIEW_SIZE - 4, SELECT_OUTFIT_PREVIEW_SIZE - 4);
    // The frame takes ownership of the preview; OutfitPreview remains a plain pointer for later
    // updates and must not be deleted here.
    auto* OutfitFrame = new CGUIFrameWindow(std::unique_ptr<CGUIComponent>(OutfitPreview));
    appendChild(OutfitFrame);
    placeChildSized(OutfitFrame, 0, 0, SELECT_OUTFIT_PREVIEW_SIZE, SELECT_OUTFIT_PREVIEW_SIZE);
    auto* OutfitStore = new CGUIButton(STORE_UP, STORE_DOWN, "Open the Store", false, 0, 0, this, EVENT_OUTFIT_STORE);
    appendChild(OutfitStore);
    // Placed only after construction, because the button's own width is needed to align it 2
    // pixels inside the preview's right edge.
    placeChild(OutfitStore, SELECT_OUTFIT_PREVIEW_SIZE - OutfitStore->getWidth() - 2, 2);

    OutfitName = new CGUITextRectangle(NAME_STYLE, getOutfitName().c_str(), false, 0, 0, NAME_WIDTH, NAME_HEIGHT);
    auto* OutfitNameFrame = new CGUIFrameWindow(std::unique_ptr<CGUIComponent>(OutfitName));
    appendChild(OutfitNameFrame);
    placeChildSized(OutfitNameFrame, NAME_X, NAME_Y, NAME_WIDTH, NAME_HEIGHT);
    appendChild(
        new CGUIButton(PREVIOUS_UP, PREVIOUS_DOWN, "Previous outfit", false, 0, NAME_Y, this, EVENT_PREVIOUS_OUTFIT));
    appendChild(
        new CGUIButton(NEXT_UP, NEXT_DOWN, "Next outfit", false, ARROW_RIGHT_X, NAME_Y, this, EVENT_NEXT_OUTFIT));

    // The two radio groups are not children of the dialog, so its destructor has to delete them.
    Parts = new TRadioButtonGroup;
    for (int Part = 0; Part < 4; ++Part) {
        PartButtons[Part] = new CGUITextButton(PART_NAMES[Part], PART_UP, PART_DOWN, nullptr, PART_X,
                                               Part * PART_SPACING, this, EVENT_PART + Part);
        PartButtons[Part]->setRadioButtonGroup(Parts);
        appendChild(PartButtons[Part]);
    }
    Palette = new TRadioButtonGroup;
    for (int Color = 0; Color < OUTFIT_COLORS; ++Color) {
        // Colours fill rows of 19: colour 20 lands in column 1 of row 1, at x = 212 + 13 = 225 and
        // y = 13. The event carries the colour's number as an offset.
        PaletteButtons[Color] = new CGUIColoredButton(
            COLOR_UP, COLOR_DOWN, nullptr, false, PALETTE_X + Color % PALETTE_COLUMNS * PALETTE_SPACING,
            Color / PALETTE_COLUMNS * PALETTE_SPACING, this, EVENT_COLOR + Color, GetOutfitColor(Color));
        PaletteButtons[Color]->setRadioButtonGroup(Palette);
        appendChild(PaletteButtons[Color]);
    }
    for (int Index = 0; Index < ADDONS; ++Index) {
        char Label[16];
        FormatBounded(Label, sizeof(Label), "Addon %d", Index + 1);
        AddonBoxes[Index] = new CGUICheckbox(Label, this, EVENT_ADDON);
        appendChild(AddonBoxes[Index]);
        placeChildSized(AddonBoxes[Index], ADDON_X, ADDON_Y + Index * ADDON_SPACING, ADDON_WIDTH, ADDON_HEIGHT);
        ShowAddonBox(AddonBoxes[Index], 1 << Index, availableAddons(), SelectedAddons);
    }
    appendChild(new CGUITextRectangle(HELP_STYLE, HELP_TEXT, 0, HELP_Y));

    MountPreview = new CGUICreatureDisplay(MountTypes[MountIndex], MountColors, 0, PREVIEW_BACKGROUND);
    MountPreview->setSize(SELECT_OUTFIT_PREVIEW_SIZE - 4, SELECT_OUTFIT_PREVIEW_SIZE - 4);
    auto* MountFrame = new CGUIFrameWindow(std::unique_ptr<CGUIComponent>(MountPreview));
    appendChild(MountFrame);
    placeChildSized(MountFrame, MOUNT_X, MOUNT_Y, SELECT_OUTFIT_PREVIEW_SIZE, SELECT_OUTFIT_PREVIEW_SIZE);
    auto* MountStore = new CGUIButton(STORE_UP, STORE_DOWN, "Open the Store", false, 0, 0, this, EVENT_MOUNT_STORE);
    appendChild(MountStore);
    placeChild(MountStore, MOUNT_X + SELECT_OUTFIT_PREVIEW_SIZE - MountStore->getWidth() - 2, MOUNT_Y + 2);
    MountName = new CGUITextRectangle(NAME_STYLE, getMountName().c_str(), false, 0, 0, NAME_WIDTH, NAME_HEIGHT);
    auto* MountNameFrame = new CGUIFrameWindow(std::unique_ptr<CGUIComponent>(MountName));
    appendChild(MountNameFrame);
    placeChildSized(MountNameFrame, MOUNT_X + NAME_X, MOUNT_Y + NAME_Y + 1, NAME_WIDTH, NAME_HEIGHT);
    appendChild(new CGUIButton(PREVIOUS_UP, PREVIOUS_DOWN, "Previous mount", false, MOUNT_X, MOUNT_Y + NAME_Y + 1, this,
                               EVENT_PREVIOUS_MOUNT));
    appendChild(new CGUIButton(NEXT_UP, NEXT_DOWN, "Next mount", false, MOUNT_X + ARROW_RIGHT_X, MOUNT_Y + NAME_Y + 1,
                               this, EVENT_NEXT_MOUNT));

    // Starts with the head selected. Sending the event by hand also marks the head's colour in the
    // palette, so this has to come after the part and palette buttons have been created.
    Parts->Selected = PartButtons[0];
    handleEvent(EVENT_PART);
    update();
}

CSelectOutfitDialog::~CSelectOutfitDialog() {
    delete Parts;
    delete Palette;
}

const std::string& CSelectOutfitDialog::getOutfitName() const {
    return NumberOfOutfits > 0 ? OutfitNames[OutfitIndex] : NO_NAME;
}

int CSelectOutfitDialog::availableAddons() const { return NumberOfOutfits > 0 ? AvailableAddons[OutfitIndex] : 0; }

void CSelectOutfitDialog::showOutfit() {
    OutfitPreview->Outfit = OutfitTypes[OutfitIndex];
    // Changing the outfit turns on every addon the new one offers; earlier choices are not carried
    // over. Only the constructor starts from the addons being worn. Callers must make sure that
    // there is an outfit.
    SelectedAddons = availableAddons();
    for (int Index = 0; Index < ADDONS; ++Index) {
        ShowAddonBox(AddonBoxes[Index], 1 << Index, availableAddons(), SelectedAddons);
    }
    OutfitPreview->setAddOns(SelectedAddons);
    OutfitPreview->update();
    OutfitName->setText(getOutfitName().c_str(), false);
}

void CSelectOutfitDialog::showMount() {
    MountPreview->Outfit = MountTypes[MountIndex];
    MountName->setText(getMountName().c_str(), false);
}

void CSelectOutfitDialog::selectPart(int Part) {
    SelectedPart = Part;
    const int Color = Colors[Part];
    // A colour outside the palette leaves no button marked instead of indexing past the array.
    Palette->Selected = Color >= 0 && Color < OUTFIT_COLORS ? PaletteButtons[Color] : nullptr;
}

void CSelectOutfitDialog::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_OK:
            // Without outfits there is no type to send, so OK then just closes the dialog.
            if (NumberOfOutfits > 0)
                SendSetOutfit(OutfitTypes[OutfitIndex], Colors, SelectedAddons, MountTypes[MountIndex]);
            SetActionState(ACTIONSTATE_NONE);
            return;
        case EVENT_CANCEL:
            SetActionState(ACTIONSTATE_NONE);
            return;
        case EVENT_PREVIOUS_OUTFIT:
        case EVENT_NEXT_OUTFIT:
            if (NumberOfOutfits == 0) return;
            // Adding the count before the remainder keeps the value from going negative: from 0
            // back among 5 gives (0 - 1 + 5) % 5 = 4. The check above also rules out a remainder
            // by zero.
            OutfitIndex = Wrapped(OutfitIndex, Event == EVENT_NEXT_OUTFIT ? 1 : -1, NumberOfOutfits);
            showOutfit();
            return;
        case EVENT_PREVIOUS_MOUNT:
        case EVENT_NEXT_MOUNT:
            MountIndex = Wrapped(MountIndex, Event == EVENT_NEXT_MOUNT ? 1 : -1, NumberOfMounts);
            showMount();
            return;
        case EVENT_ADDON: {
            // The boxes share one event that doesn't tell which was clicked, so the whole mask is
            // rebuilt. Inactive boxes are skipped because they can keep an old check mark; with
            // both checked but only the first active, the result is 1.
            int Bits = 0;
            for (int Index = 0; Index < ADDONS; ++Index)
                if (AddonBoxes[Index]->isActive() && AddonBoxes[Index]->isChecked()) Bits |= 1 << Index;
            SelectedAddons = Bits & availableAddons();
            OutfitPreview->setAddOns(SelectedAddons);
            OutfitPreview->update();
            return;
        }
        case EVENT_OUTFIT_STORE:
        case EVENT_MOUNT_STORE:
            TIngameShopManager::getInstance();
            SendOpenShop(Event == EVENT_OUTFIT_STORE ? STORE_OUTFITS : STORE_MOUNTS, "");
            if (MainWindow != nullptr) MainWindow->stopStoreHighlight();
            // Opening the store closes the dialog without sending the outfit.
            SetActionState(ACTIONSTATE_NONE);
            return;
        default:
            break;
    }
    // Part and colour events carry their index as an offset from a base: EVENT_PART + 2 selects
    // the third part, and EVENT_COLOR + 20 gives colour 20 to the part selected last.
    if (Event >= EVENT_PART && Event < EVENT_PART + 4) {
        selectPart(Event - EVENT_PART);
    } else if (Event >= EVENT_COLOR && Event < EVENT_COLOR + OUTFIT_COLORS) {
        Colors[SelectedPart] = Event - EVENT_COLOR;
        // The preview numbers the parts from 1, while Colors starts at 0, so the head is passed as
        // 1.
        OutfitPreview->setColourMask(SelectedPart + 1, Colors[SelectedPart]);
        OutfitPreview->update();
    }
}
PASS_ON(Event)
