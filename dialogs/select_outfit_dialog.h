// The outfit dialog: one of the outfits the server offers, its four parts coloured from the palette, its add-ons
// and a mount; Ok sends the choice, the two store buttons open the store at its outfits or mounts.
#pragma once
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUICreatureDisplay;
class CGUITextRectangle;
struct TOutfitChoice;

class CSelectOutfitDialog : public CGUIComposite {
public:
    enum : int {
        EVENT_OK = 1,
        EVENT_CANCEL = 2,
        EVENT_PREVIOUS_MOUNT = 3,
        EVENT_NEXT_MOUNT = 4,
        EVENT_PREVIOUS_OUTFIT = 5,
        EVENT_NEXT_OUTFIT = 6,
        EVENT_PART = 1000,   // to 1003: head, primary, secondary, detail
        EVENT_COLOR = 2000,  // to 2132
        EVENT_ADDON = 3000,
        EVENT_OUTFIT_STORE = 4000,
        EVENT_MOUNT_STORE = 5000,
    };
    static constexpr int OUTFIT_COLORS = 133;
    static constexpr int ADDONS = 3;
    static constexpr int BODY_WIDTH = 461, BODY_HEIGHT = 267;

    // An offer without outfits shows the current outfit, unnamed; its arrows do nothing and Ok sends nothing.
    explicit CSelectOutfitDialog(const TOutfitChoice* Data);
    ~CSelectOutfitDialog() override;

    void handleEvent(int Event) override;

    int getOutfitIndex() const { return OutfitIndex; }
    int getMountIndex() const { return MountIndex; }
    int getSelectedAddons() const { return SelectedAddons; }
    int getColor(int Part) const { return Colors[Part]; }
    const std::string& getOutfitName() const;
    const std::string& getMountName() const { return MountNames[MountIndex]; }
    CGUICheckbox* getAddonBox(int Index) const { return AddonBoxes[Index]; }
    CGUICreatureDisplay* getOutfitPreview() const { return OutfitPreview; }
    CGUIButton* getPaletteButton(int Color) const { return PaletteButtons[Color]; }
    const TRadioButtonGroup& getPalette() const { return *Palette; }

private:
    // The outfit at the index: preview, add-ons offered and the boxes, and the name.
    void showOutfit();
    void showMount();
    void selectPart(int Part);
    int availableAddons() const;

    std::vector<int> OutfitTypes, AvailableAddons, MountTypes;
    std::vector<std::string> OutfitNames, MountNames;
    int OutfitIndex = -1;
    int SelectedAddons = 0;
    int Colors[4] = {};
    int MountIndex = -1;
    int NumberOfOutfits = 0;
    int NumberOfMounts = 0;
    int CurrentOutfit = 0;  // shown when the server offers no outfit
    int MountColors[4] = {};
    int SelectedPart = 0;
    TRadioButtonGroup* Parts = nullptr;
    TRadioButtonGroup* Palette = nullptr;

    CGUICreatureDisplay* OutfitPreview = nullptr;  // children, in frames
    CGUICreatureDisplay* MountPreview = nullptr;
    CGUITextRectangle* OutfitName = nullptr;
    CGUITextRectangle* MountName = nullptr;
    CGUIButton* PartButtons[4] = {};
    CGUIButton* PaletteButtons[OUTFIT_COLORS] = {};
    CGUICheckbox* AddonBoxes[ADDONS] = {};
};
