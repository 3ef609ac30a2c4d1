// A component of the tests and the gallery whose drawing list is given from outside.
#pragma once
#include <vector>

#include "gui/component.h"

template <typename Base>
class CWithPieces : public Base {
public:
    void setPieces(const std::vector<TDrawingListEntry>& Pieces) {
        this->allocateDrawingList(int(Pieces.size()));
        for (int Index = 0; Index < int(Pieces.size()); ++Index) this->DrawingList[Index] = Pieces[Index];
    }
    void place(TRectangle Rect) {
        this->setOffset(Rect.x, Rect.y);
        this->setSize(Rect.width, Rect.height);
    }
};
