// One skin shown as a component; it never takes a mouse event.
#pragma once
#include "gui/component.h"

class CGUISkinDisplay : public CGUIElement {
public:
    // Sized to the skin; a larger size tiles it.
    explicit CGUISkinDisplay(int _Skin);
    CGUISkinDisplay(int X, int Y, int _Skin);

    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;

    int getSkin() const { return Skin; }

protected:
    // The size stays.
    void setSkin(int _Skin);

private:
    int Skin = 0;
};
