// What a laid-out mark-up text lost to its room: the pieces trimmed at the right or bottom edge or dropped, and the
// words broken in two. Needs the real fonts and skins, as the text is measured with them.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "gui/format_text_rectangle.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "gui/tutorial_hint_image_display.h"
#include "gui/tutorial_hint_images.h"

namespace FormatTextCuts {
// The numbers of the tags named Tag, in order ("SKIN" also finds "skin").
inline std::vector<int> TagNumbers(const std::string& Text, const std::string& Tag) {
    std::vector<int> Numbers;
    for (std::size_t At = 0; (At = Text.find('<', At)) != std::string::npos; ++At) {
        int Type = 0;
        std::uint32_t Data = 0;
        const int Length = CGUIFormatTextRectangle::parseTag(Text.c_str() + At, Type, Data);
        if (Length == 0) continue;
        std::string Name = Text.substr(At + 1, Tag.size());
        for (char& Character : Name) Character = char(std::toupper(static_cast<unsigned char>(Character)));
        if (Name == Tag && Text[At + 1 + Tag.size()] == '=') Numbers.push_back(int(Data));
    }
    return Numbers;
}

// The words of the text with its tags left out.
inline std::vector<std::string> SourceWords(const std::string& Text) {
    std::string Plain;
    for (std::size_t At = 0; At < Text.size();) {
        int Type = 0;
        std::uint32_t Data = 0;
        const int Length = Text[At] == '<' ? CGUIFormatTextRectangle::parseTag(Text.c_str() + At, Type, Data) : 0;
        if (Length > 0) {
            At += std::size_t(Length);
            continue;
        }
        Plain += Text[At++];
    }
    std::istringstream Stream(Plain);
    std::vector<std::string> Words;
    for (std::string Word; Stream >> Word;) Words.push_back(Word);
    return Words;
}
}  // namespace FormatTextCuts

// Empty when Layout shows all of Source: every piece as large as its text, skin or picture, and the words as they
// stand in Source (a piece on a new line starts a new word; one on the same line goes on the word before it).
inline std::vector<std::string> CutsOf(CGUIFormatTextRectangle& Layout, const std::string& Source) {
    using namespace FormatTextCuts;
    std::vector<std::string> Cuts;
    const std::vector<int> SkinNumbers = TagNumbers(Source, "SKIN");
    const std::vector<int> Pictures = TagNumbers(Source, "TUTORIALHINTIMAGE");
    std::size_t SkinsSeen = 0, PicturesSeen = 0;
    std::string Shown;
    int LastY = -1;
    // In reading order: by line, then from the left.
    std::vector<CGUIComponent*> Pieces;
    for (CGUIComponent* Piece = Layout.getFirstChild(); Piece != nullptr; Piece = Piece->getNext())
        Pieces.push_back(Piece);
    std::stable_sort(Pieces.begin(), Pieces.end(), [](CGUIComponent* A, CGUIComponent* B) {
        return std::pair(A->getRect().y, A->getRect().x) < std::pair(B->getRect().y, B->getRect().x);
    });
    for (CGUIComponent* Piece : Pieces) {
        const TRectangle At = Piece->getRect();
        if (auto* Text = dynamic_cast<CGUITextRectangle*>(Piece)) {
            if (Text->getNumberOfLines() == 0 || Text->getLine(0)[0] == '\0') continue;
            const std::string Line = Text->getLine(0);
            const CGUITextRectangle Whole(Text->getStyle(), Line.c_str());
            if (At.width < Whole.getWidth() || At.height < Whole.getHeight()) Cuts.push_back("trimmed: " + Line);
            Shown += (LastY >= 0 && At.y > LastY ? " " : "") + Line;
            LastY = At.y;
        } else if (auto* Skin = dynamic_cast<CGUISkinDisplay*>(Piece)) {
            ++SkinsSeen;
            if (At.width < Skins[Skin->getSkin()].width || At.height < Skins[Skin->getSkin()].height)
                Cuts.push_back("trimmed: skin " + std::to_string(Skin->getSkin()));
        } else if (dynamic_cast<CGUITutorialHintImageDisplay*>(Piece) != nullptr) {
            if (PicturesSeen < Pictures.size()) {
                const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Pictures[PicturesSeen]];
                if (At.width < Image.width || At.height < Image.height)
                    Cuts.push_back("trimmed: picture " + std::to_string(Pictures[PicturesSeen]));
            }
            ++PicturesSeen;
        }
    }
    if (SkinsSeen != SkinNumbers.size()) Cuts.push_back("skins dropped");
    if (PicturesSeen != Pictures.size()) Cuts.push_back("pictures dropped");
    std::istringstream Stream(Shown);
    std::vector<std::string> Words;
    for (std::string Word; Stream >> Word;) Words.push_back(Word);
    if (Words != SourceWords(Source)) Cuts.push_back("words broken or dropped: " + Shown);
    return Cuts;
}
