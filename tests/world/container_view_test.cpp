/*
 * Checks how a container view keeps one page of a container in step with inserts, removals and
 * changes, and how the manager hands out view IDs. Indexes count over the whole container, while a
 * view holds only the objects from its first index on, beside a total for the container. An
 * operation can therefore alter the page and the total, or the total alone. The tests build a page
 * through insertObject, apply one operation, and compare the types left on the page and the total.
 * Since a type is 100 plus its index, the expected lists show which object moved where.
 */
#include "world/container_view.h"

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

constexpr int BAG = 1987;

// A view of Total objects whose page starts at First and holds Page objects, typed 100 + container index.
TContainerView MakeView(int SlotsPerPage, int Total, int First, int Page, bool Paged = true) {
    // The constructor gets Total - Page because each insert below adds one to the total. For 10
    // objects with 4 on the page it starts at 6. First + Page must not exceed Total, or the first
    // index would lie beyond the starting total.
    TContainerView View(1, TObject(BAG), "bag", false, true, Paged, SlotsPerPage, Total - Page, First);
    for (int Index = First; Index < First + Page; ++Index) View.insertObject(Index, TObject(100 + Index));
    return View;
}

std::vector<int> PageTypes(const TContainerView& View) {
    std::vector<int> Types;
    // getObject takes indexes of the container, so the loop starts at the page's first index and
    // not at 0.
    int First = View.getIndexOfFirstObject();
    for (int Index = First; Index < First + View.getNumberOfObjects(); ++Index)
        Types.push_back(View.getObject(Index).Type);
    return Types;
}

// The manager is a single instance shared by the whole process. Its views are cleared before and
// after each test, so that free IDs do not depend on which tests ran earlier.
class ContainerViewManager : public ::testing::Test {
protected:
    void SetUp() override { Manager->m_ContainerViews.clear(); }
    void TearDown() override { Manager->m_ContainerViews.clear(); }
    void open(int ID) { Manager->openContainerView(ID, TObject(BAG), "bag", false, true, false, 8, 0, 0); }

    TContainerViewManager* Manager = TContainerViewManager::getInstance();
};

}  // namespace

TEST(TContainerView, InsertsShiftObjectsAcrossTheEndOfThePage) {
    // The total grows by one in each case, whether or not the object shows. In the last case index
    // 8 is 4 + 4, still a permitted place to insert, but the page of four slots is full and the
    // object stays out.
    struct {
        const char* Name;
        int SlotsPerPage, Total, First, Page, Index;
        std::vector<int> Expected;
    } Cases[] = {
        {"full page drops its last", 8, 8, 0, 8, 3, {100, 101, 102, 999, 103, 104, 105, 106}},
        {"appends to a page with room", 8, 3, 0, 3, 3, {100, 101, 102, 999}},
        {"at the head of a later page", 4, 10, 4, 4, 4, {999, 104, 105, 106}},
        {"one past a full page stays on the next", 4, 10, 4, 4, 8, {104, 105, 106, 107}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TContainerView View = MakeView(Case.SlotsPerPage, Case.Total, Case.First, Case.Page);
        View.insertObject(Case.Index, TObject(999));
        EXPECT_EQ(PageTypes(View), Case.Expected);
        EXPECT_EQ(View.getNumberOfTotalObjects(), Case.Total + 1);
    }
}

TEST(TContainerView, EmptyInsertOnlyCountsAndStrayInsertsFail) {
    TContainerView View = MakeView(4, 10, 4, 2);
    // An empty object stands for an insert that the page does not show. Its index is not checked,
    // not even 100, and the total goes from 10 to 13.
    for (int Index : {0, 5, 100}) View.insertObject(Index, TObject());
    EXPECT_EQ(PageTypes(View), (std::vector<int>{104, 105}));
    EXPECT_EQ(View.getNumberOfTotalObjects(), 13);

    // The page holds indexes 4 and 5, so a real object may go to 4, 5 or 6. Index 3 lies before
    // the page and 7 would leave a gap.
    EXPECT_FAILS_WITH(View.insertObject(3, TObject(999)), "Index >= m_IndexOfFirstObject");
    EXPECT_FAILS_WITH(View.insertObject(7, TObject(999)), "Index <= m_IndexOfFirstObject + getNumberOfObjects()");
    // The failed inserts must leave both page and total as they were.
    EXPECT_EQ(PageTypes(View), (std::vector<int>{104, 105}));
    EXPECT_EQ(View.getNumberOfTotalObjects(), 13);
}

TEST(TContainerView, RemovalsPullTheNextObjectUpOrOnlyCount) {
    // MovesUp is the object that enters the page at its end. With 109 removed, 110 to 115 each
    // move down one index and 116 takes index 15. An empty MovesUp leaves the page one shorter if
    // the removed object was on it.
    struct {
        const char* Name;
        int Index;
        TObject MovesUp;
        std::vector<int> Expected;
    } Cases[] = {
        {"on the page, next page moves up", 9, TObject(116), {108, 110, 111, 112, 113, 114, 115, 116}},
        {"on an earlier page", 2, TObject(), {108, 109, 110, 111, 112, 113, 114, 115}},
        {"on a later page", 17, TObject(), {108, 109, 110, 111, 112, 113, 114, 115}},
        {"last of the page, nothing behind it", 15, TObject(), {108, 109, 110, 111, 112, 113, 114}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TContainerView View = MakeView(8, 20, 8, 8);
        View.removeObject(Case.Index, Case.MovesUp);
        EXPECT_EQ(PageTypes(View), Case.Expected);
        EXPECT_EQ(View.getNumberOfTotalObjects(), 19);
    }

    TContainerView View = MakeView(8, 20, 8, 8);
    EXPECT_FAILS_WITH(View.removeObject(-1, TObject()), "Index >= 0");
    // Removal is checked against the total and not the page, since objects on other pages may go
    // too. Index 20 is one past the last of 20 objects.
    EXPECT_FAILS_WITH(View.removeObject(20, TObject()),
                      "(Index = 20) (m_NumberOfTotalObjects = 20), reason:\nIndex < m_NumberOfTotalObjects");
    EXPECT_EQ(View.getNumberOfTotalObjects(), 20);
}

TEST(TContainerView, ChangeReplacesAnObjectOfThePageOnly) {
    TContainerView View = MakeView(4, 6, 4, 2);
    View.changeObject(5, TObject(999, 7));
    EXPECT_EQ(View.getObject(5).Type, 999);
    EXPECT_EQ(View.getObject(5).Data, 7);
    EXPECT_EQ(View.getNumberOfTotalObjects(), 6);

    EXPECT_FAILS_WITH(View.changeObject(5, TObject()), "(Obj = 0), reason:\nObj != 0");
    EXPECT_FAILS_WITH(View.changeObject(3, TObject(999)), "Index >= m_IndexOfFirstObject");
    // Index 6 is where an insert could append, but a change or a read needs an object that is
    // there already.
    EXPECT_FAILS_WITH(View.changeObject(6, TObject(999)), "Index < m_IndexOfFirstObject + getNumberOfObjects()");
    EXPECT_FAILS_WITH(View.getObject(6), "Index < m_IndexOfFirstObject + getNumberOfObjects()");
    EXPECT_EQ(View.getObject(5).Type, 999);
}

TEST(TContainerView, ConstructionChecksItsInvariants) {
    // Each failing row breaks a single rule. The first indexes -4 and 12 are multiples of 4, so
    // only the range checks can refuse them, while 5 leaves a remainder of 1 and fails only when
    // paging is on.
    struct {
        int ID;
        int Icon;
        std::string Name;
        bool Paged;
        int SlotsPerPage, Total, First;
        const char* Failure;  // null: constructs
    } Cases[] = {
        {15, BAG, "bag", true, 4, 8, 4, nullptr},
        {16, BAG, "bag", true, 4, 8, 4, "(m_ID = 16), reason:\nm_ID < TContainerViewManager::MAX_CONTAINER_VIEWS"},
        {0, 0, "bag", true, 4, 8, 4, "(m_Icon = 0), reason:\nm_Icon != 0"},
        {0, BAG, "", true, 4, 8, 4, "static_cast<int>(m_Name.size()) > 0"},
        {0, BAG, std::string(29, 'a'), true, 4, 8, 4, nullptr},
        {0, BAG, std::string(30, 'a'), true, 4, 8, 4,
         "static_cast<int>(m_Name.size()) < TContainerViewManager::MAX_NAME_LENGTH"},
        {0, BAG, "bag", true, 0, 8, 0, "m_NumberOfSlotsPerPage > 0"},
        {0, BAG, "bag", true, 4, 8, -4, "m_IndexOfFirstObject >= 0"},
        {0, BAG, "bag", true, 4, 8, 12, "m_IndexOfFirstObject <= m_NumberOfTotalObjects"},
        {0, BAG, "bag", false, 4, 8, 8, nullptr},
        {0, BAG, "bag", true, 4, 8, 5,
         "(m_IndexOfFirstObject = 5), reason:\n!m_IsPaginationEnabled || (m_IndexOfFirstObject % "
         "m_NumberOfSlotsPerPage "
         "== 0)"},
        {0, BAG, "bag", false, 4, 8, 5, nullptr},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.ID << ' ' << Case.Name << ' ' << Case.First);
        // The page size has to be checked before the remainder is taken, because a remainder by 0
        // is undefined.
        auto Construct = [&] {
            TContainerView View(Case.ID, TObject(Case.Icon), Case.Name, true, false, Case.Paged, Case.SlotsPerPage,
                                Case.Total, Case.First);
        };
        if (Case.Failure == nullptr)
            EXPECT_NO_THROW(Construct());
        else
            EXPECT_FAILS_WITH(Construct(), Case.Failure);
    }
}

TEST_F(ContainerViewManager, FreeIdsAreTheLowestWithoutAView) {
    EXPECT_EQ(Manager->getFreeID(), 0);
    for (int ID : {0, 1, 3}) open(ID);
    EXPECT_EQ(Manager->getFreeID(), 2);
    // IDs 0, 1 and 3 are opened again here, which replaces their views and adds none.
    for (int ID = 0; ID < TContainerViewManager::MAX_CONTAINER_VIEWS; ++ID) open(ID);
    // With every ID taken the answer is 16, the number of views. The constructor refuses that ID,
    // so a caller has to compare before opening.
    EXPECT_EQ(Manager->getFreeID(), 16);
    Manager->m_ContainerViews.erase(9);
    EXPECT_EQ(Manager->getFreeID(), 9);
    EXPECT_EQ(Manager->getContainerView(9), nullptr);
}

TEST_F(ContainerViewManager, OpeningAnIdAgainReplacesItsViewUnlessTheNewOneFails) {
    Manager->openContainerView(4, TObject(BAG), "bag", false, true, false, 8, 0, 0);
    TContainerView* Second = Manager->openContainerView(4, TObject(BAG + 1), "chest", true, false, false, 8, 0, 0);
    EXPECT_EQ(Manager->m_ContainerViews.size(), 1u);
    EXPECT_EQ(Manager->getContainerView(4), Second);
    EXPECT_EQ(Second->getName(), "chest");

    // The empty name makes construction fail. The new view must be built before the old one is
    // dropped, or ID 4 would be left without a view.
    EXPECT_FAILS_WITH(Manager->openContainerView(4, TObject(BAG), "", false, true, false, 8, 0, 0),
                      "static_cast<int>(m_Name.size()) > 0");
    EXPECT_EQ(Manager->getContainerView(4), Second);
}
