// The box at the bottom of the NPC trade panel that settles one purchase or sale: the selected ware's picture, an
// amount slider limited to what can be traded, the amount, the total price, the player's money, and "Ok", which
// asks the server for the deal. A click on the picture looks at the ware.
#pragma once
#include <cstdint>

#include "appstate/message_records.h"
#include "gui/composite.h"

class CGUIButtonSlider;
class CGUITextButton;
class CGUITextRectangle;

class CNPCTradeDealWindow : public CGUIComposite {
public:
    CNPCTradeDealWindow();

    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // 21 the slider moved, 1 "Ok"; others are ignored.
    void handleEvent(int Event) override;

    void setMoney(std::uint64_t _Money);
    // Shows a ware (ObjectType 0: none); the slider keeps its amount when the same type is shown again.
    void setWare(bool _BuyMode, const char* _Name, int _ObjectType, int _Data, std::uint32_t Weight,
                 std::uint32_t _Price, int Available);
    void updateTexts();
    void confirm();

    CGUIButtonSlider* getSlider() const { return Slider; }
    CGUITextButton* getOkButton() const { return OkButton; }
    const char* getAmountText() const;
    const char* getPriceText() const;
    const char* getMoneyText() const;
    const char* getTooltip() const { return Tooltip; }

private:
    // Sends the look request when the point lies on the picture of a shown ware.
    void look(int x, int y);

    CGUIButtonSlider* Slider = nullptr;  // a child
    CGUITextRectangle* Labels[3] = {};   // children
    CGUITextRectangle* Values[3] = {};   // children
    CGUITextButton* OkButton = nullptr;  // a child
    char Tooltip[200] = {};
    std::uint64_t Money = 0;
    bool BuyMode = true;
    char Name[TNPCTradeWare::NAME_LENGTH] = {};
    int ObjectType = 0;
    int Data = 0;
    std::uint32_t Price = 0;
};
