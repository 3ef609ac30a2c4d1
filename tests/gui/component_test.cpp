/*
 * Checks how GUI components form a tree and how that tree is resized, moved, drawn and destroyed.
 * A composite holds its children as an ordered list and owns them, so the tests build small trees
 * of probes and read the list back after each operation. Probes write what happens to them into a
 * shared log, which shows the calls a parent passes on and the order of destruction. The drawing
 * tests compare recorded sheet copies with positions worked out from the skin table. Misuse is
 * checked by the text of the failure and, for the tree, by the list staying as it was.
 */
#include "gui/component.h"

#include <functional>

#include "gui/composite.h"
#include "gui/skin.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

namespace {

// The children of a composite in list order, by the log name each was built with.
std::vector<CGUIComponent*> Children(CGUIComponent& Parent) {
    std::vector<CGUIComponent*> List;
    // Parent must be a composite, because getFirstChild fails on a leaf.
    for (CGUIComponent* Child = Parent.getFirstChild(); Child != nullptr; Child = Child->getNext())
        List.push_back(Child);
    return List;
}

}  // namespace

class ComponentTree : public ::testing::Test {
protected:
    CProbe* probe(const char* Name) { return new CProbe(Log, Name, {0, 0, 10, 10}); }  // caller takes ownership

    // Declared before Root so that it is destroyed after it: probes still linked to Root write
    // their deletion into this log.
    TProbeLog Log;
    CGUIComposite Root;
};

TEST_F(ComponentTree, ChildListKeepsItsOrderAndOwnership) {
    CProbe* A = probe("A");
    CProbe* B = probe("B");
    CProbe* C = probe("C");
    CProbe* D = probe("D");
    Root.addChild(A);
    // addChild puts the new child in front, so B comes before A.
    Root.addChild(B);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{B, A}));
    Root.appendChild(C);
    // The first argument is the child to insert behind: B, A, C becomes B, D, A, C. Null, used
    // further down, means the front of the list.
    Root.insertChild(B, D);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{B, D, A, C}));
    EXPECT_EQ(Root.getLastChild(), C);
    EXPECT_EQ(A->getParent(), &Root);
    EXPECT_EQ(B->getPrevious(), nullptr);
    EXPECT_EQ(A->getPrevious(), D);
    EXPECT_TRUE(Root.hasChild(D));
    EXPECT_FALSE(Root.hasChild(nullptr));

    // removeChild only unlinks, so D is still alive and back in the test's hands until it is
    // inserted again below.
    Root.removeChild(D);
    EXPECT_EQ(D->getParent(), nullptr);
    EXPECT_EQ(D->getNext(), nullptr);
    EXPECT_FALSE(Root.hasChild(D));
    Root.insertChild(nullptr, D);
    EXPECT_EQ(Root.getFirstChild(), D);

    Root.deleteChild(A);
    EXPECT_EQ(Log.back().Name, "A deleted");
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{D, B, C}));
}

TEST_F(ComponentTree, WrongChildOperationsFailBeforeChangingAnything) {
    CProbe* A = probe("A");
    Root.addChild(A);
    // Every attempt to link this probe fails, so the test keeps ownership of it throughout.
    auto Loose = std::unique_ptr<CProbe>(probe("Loose"));
    CGUIComposite Other;
    EXPECT_FAILS_WITH(Root.addChild(nullptr), "Child!=NULL");
    EXPECT_FAILS_WITH(Other.addChild(A), "Child->Parent==NULL");
    EXPECT_FAILS_WITH(Other.appendChild(A), "Child->Parent==NULL");
    // The child to insert behind has to be in this composite's own list. Loose is in none, and on
    // the next line A belongs to Root, not Other.
    EXPECT_FAILS_WITH(Root.insertChild(Loose.get(), Loose.get()), "Search!=NULL");
    EXPECT_FAILS_WITH(Other.insertChild(A, Loose.get()), "Search!=NULL");
    EXPECT_EQ(Loose->getParent(), nullptr);
    EXPECT_FAILS_WITH(Other.removeChild(A), "Child->Parent==this");
    // getPrevious needs a parent, unlike getNext, which gives null for an unlinked child.
    EXPECT_FAILS_WITH(Loose->getPrevious(), "Parent!=NULL");
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{A}));
    EXPECT_EQ(Other.getLastChild(), nullptr);
    // The leaf has no child list.
    for (const auto& Operation : std::vector<std::function<void()>>{
             [&] { A->addChild(Loose.get()); }, [&] { A->appendChild(Loose.get()); },
             [&] { A->removeChild(Loose.get()); }, [&] { A->deleteChild(Loose.get()); },
             [&] { A->insertChild(nullptr, Loose.get()); }, [&] { A->swapChildren(A, A); },
             [&] { A->hasChild(Loose.get()); }, [&] { A->getFirstChild(); }, [&] { A->getLastChild(); }})
        EXPECT_FAILS_WITH(Operation(), "not possible");
}

TEST_F(ComponentTree, SwapChildrenExchangesPlaces) {
    CProbe* A = probe("A");
    CProbe* B = probe("B");
    CProbe* C = probe("C");
    Root.appendChild(A);
    Root.appendChild(B);
    Root.appendChild(C);
    Root.swapChildren(A, B);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{B, A, C}));
    // The same call now finds B directly in front of A, so neighbours are swapped with either one
    // named first.
    Root.swapChildren(A, B);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{A, B, C}));
    // This pair sits at the end of the list, so the last child changes too.
    Root.swapChildren(C, B);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{A, C, B}));
    // A and B are no longer neighbours: they trade the two ends of A, C, B and C stays in the
    // middle.
    Root.swapChildren(A, B);
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{B, C, A}));
    EXPECT_FAILS_WITH(Root.swapChildren(C, C), "Before1!=Before2");
    auto Loose = std::unique_ptr<CProbe>(probe("Loose"));
    EXPECT_FAILS_WITH(Root.swapChildren(A, Loose.get()), "Child2->Parent==this");
    EXPECT_FAILS_WITH(Root.swapChildren(nullptr, A), "Child1!=NULL");
    EXPECT_EQ(Children(Root), (std::vector<CGUIComponent*>{B, C, A}));
}

TEST_F(ComponentTree, SizeAndOffset) {
    CProbe* A = probe("A");
    auto Window = std::make_unique<CGUIComposite>();
    Window->addChild(A);
    // Zero is the smallest size allowed; only negative values fail.
    Window->setSize(0, 0);
    Window->setSize(30, 40);
    EXPECT_FAILS_WITH(Window->setSize(-1, 5), "(_Width = -1), reason:\n_Width>=0");
    EXPECT_FAILS_WITH(Window->setSize(5, -2), "(_Height = -2), reason:\n_Height>=0");
    EXPECT_EQ(Window->getRect(), (TRectangle{0, 0, 30, 40}));
    Window->setOffset(7, -8);
    EXPECT_EQ(Window->getRect(), (TRectangle{7, -8, 30, 40}));
    // The single entry comes from setOffset; neither linking A nor the two successful setSize
    // calls reached it.
    EXPECT_EQ(Log, (TProbeLog{{"A moved"}}));
    Window->update();
    EXPECT_EQ(Log.back().Name, "A update");
}

TEST_F(ComponentTree, DestroyingACompositeDestroysItsSubtreeDepthFirst) {
    auto Window = std::make_unique<CProbeComposite>(Log, "Window", TRectangle{});
    auto Inner = std::make_unique<CProbeComposite>(Log, "Inner", TRectangle{});
    Inner->addChild(probe("C"));
    Window->addChild(probe("B"));
    // Window takes ownership here, hence the release. The child goes in front of B, giving Inner,
    // B, D, and each parent logs its deletion before its children.
    Window->addChild(Inner.release());
    Window->appendChild(probe("D"));
    Window.reset();
    EXPECT_EQ(Log, (TProbeLog{{"Window deleted"}, {"Inner deleted"}, {"C deleted"}, {"B deleted"}, {"D deleted"}}));
}

class ComponentDrawing : public SkinScene {
protected:
    TProbeLog Log;
};

TEST_F(ComponentDrawing, PiecesFirstThenChildrenInListOrder) {
    const TSkin Grip = Skins[47];
    CProbeComposite Window(Log, "Window", {0, 0, 100, 100});
    // The entry with skin 0 draws nothing. The other has no size, so it is copied once at the
    // skin's own 13 x 13, at 100 + 1, 200 + 2.
    Window.setPieces({{0, 99, 99, 99, 99}, {47, 1, 2}});
    auto* A = new CProbe(Log, "A", {10, 10, 20, 20});
    auto* B = new CProbe(Log, "B", {40, 10, 20, 20});
    A->setPieces({{47, 0, 0}});
    // A width of 26 repeats the 13-pixel skin twice, at x 100 + 40 = 140 and at 153.
    B->setPieces({{47, 0, 0, 26, 13}});
    Window.addChild(A);
    Window.addChild(B);
    Window.draw(SCREEN_SURFACE, 100, 200);
    EXPECT_EQ(takeCalls(),
              (std::vector{SheetCopy(101, 202, 13, 13, Grip.x, Grip.y), SheetCopy(140, 210, 13, 13, Grip.x, Grip.y),
                           SheetCopy(153, 210, 13, 13, Grip.x, Grip.y), SheetCopy(110, 210, 13, 13, Grip.x, Grip.y)}));
}

TEST_F(ComponentDrawing, PiecesOutsideTheSurfaceAndUnknownSkins) {
    const TSkin Grip = Skins[47];
    CProbe Piece(Log, "Piece", {});
    // At its own size a piece may start left of the surface; the engine clips it.
    Piece.setPieces({{47, -5, 0}});
    Piece.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_EQ(takeCalls(), (std::vector{SheetCopy(-5, 0, 13, 13, Grip.x, Grip.y)}));

    // With a size given, the origin must lie on the surface, and 2 - 5 = -3 does not. The skipped
    // first entry still counts, so the message names index 1.
    Piece.setPieces({{0, 0, 0}, {212, -5, 3, 10, 11}});
    EXPECT_FAILS_WITH(Piece.draw(SCREEN_SURFACE, 2, 4),
                      "dialog origin outside main window (surface: 1 x: 2 y: 4 DrawingListLength: 2 i: 1 "
                      "DrawingList.Skin: 212 (CONSOLETEXT_CORNER_TOPRIGHT) DrawingList.x: -5 DrawingList.y: 3 "
                      "DrawingList.width: 10 DrawingList.height: 11 DrawingList.srcx: 0 DrawingList.srcy: 0)");
    // LASTSKIN is one past the last valid skin. The valid entry before it makes the reported index
    // 1.
    Piece.setPieces({{47, 0, 0}, {LASTSKIN, 0, 0}});
    EXPECT_FAILS_WITH(Piece.draw(SCREEN_SURFACE, 0, 0),
                      "(DrawingList[i].skin = 463), reason:\nDrawingList[i].skin<NumberOfSkins");
    // Draws the unchanged list again to check another part of the same message.
    EXPECT_FAILS_WITH(Piece.draw(SCREEN_SURFACE, 0, 0), "(Surface = 1) (i = 1)");
    Piece.setPieces({{-3, 0, 0}});
    EXPECT_FAILS_WITH(Piece.draw(SCREEN_SURFACE, 0, 0), "In(skin,0,LASTSKIN-1)");
    // A negative skin fails the same range check whether or not the piece has a size.
    Piece.setPieces({{-3, 0, 0, 5, 5}});
    EXPECT_FAILS_WITH(Piece.draw(SCREEN_SURFACE, 0, 0), "In(skin,0,LASTSKIN-1)");
}
