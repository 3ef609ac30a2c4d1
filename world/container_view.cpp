/*
 * Mirrors one page of each open container: a view keeps the page's objects and the container's
 * total count, and the manager owns the views by id. A view starts with an empty page, which
 * insertObject fills. Positions passed in count from the start of the container, and
 * m_IndexOfFirstObject is subtracted to reach the stored vector. Insertions and removals that do
 * not reach the page touch only the total.
 */
#include "world/container_view.h"

#include "foundation/error.h"

namespace {

// A report names an object by its type number.
[[noreturn]] void FailEmptyObject(int Line, const char* Name, const TObject& Obj, const char* Condition) {
    throw TMyException(__FILE__, Line, "assertion failed", Name, Obj.Type, "", 0, std::string(Condition));
}

}  // namespace

TContainerView::TContainerView(int ID, const TObject& Icon, const std::string& Name, bool HasParent,
                               bool IsDragAndDropEnabled, bool IsPaginationEnabled, int NumberOfSlotsPerPage,
                               int NumberOfTotalObjects, int IndexOfFirstObject)
    : m_ID(ID),
      m_Icon(Icon),
      m_Name(Name),
      m_HasParent(HasParent),
      m_IsDragAndDropEnabled(IsDragAndDropEnabled),
      m_IsPaginationEnabled(IsPaginationEnabled),
      m_NumberOfSlotsPerPage(NumberOfSlotsPerPage),
      m_NumberOfTotalObjects(NumberOfTotalObjects),
      m_IndexOfFirstObject(IndexOfFirstObject) {
    CHECK(m_ID < TContainerViewManager::MAX_CONTAINER_VIEWS, m_ID);
    if (m_Icon.Type == EMPTY_ITEM) FailEmptyObject(__LINE__, "m_Icon", m_Icon, "m_Icon != 0");
    CHECK(static_cast<int>(m_Name.size()) > 0, m_Name.c_str());
    CHECK(static_cast<int>(m_Name.size()) < TContainerViewManager::MAX_NAME_LENGTH, m_Name.c_str());
    CHECK(m_NumberOfSlotsPerPage > 0, m_NumberOfSlotsPerPage);
    CHECK(m_IndexOfFirstObject >= 0, m_IndexOfFirstObject);
    // Equality is allowed and means an empty page right behind the last object.
    CHECK(m_IndexOfFirstObject <= m_NumberOfTotalObjects, m_IndexOfFirstObject);
    // With 20 slots a page, 0, 20 and 40 pass and 30 fails. The slot count was checked above, so
    // the division is never by zero.
    CHECK(!m_IsPaginationEnabled || (m_IndexOfFirstObject % m_NumberOfSlotsPerPage == 0), m_IndexOfFirstObject);
}

void TContainerView::insertObject(int Index, TObject Obj) try {
    if (Obj.Type == EMPTY_ITEM) {
        ++m_NumberOfTotalObjects;
        return;
    }
    CHECK(Index >= m_IndexOfFirstObject, Index);
    CHECK(Index <= m_IndexOfFirstObject + getNumberOfObjects(), Index);
    bool PageFull = getNumberOfObjects() >= m_NumberOfSlotsPerPage;
    // Behind the last slot of a full page the object lies on the next page, which this view does not hold.
    if (PageFull && Index == pageEnd()) {
        ++m_NumberOfTotalObjects;
        return;
    }
    // With positions 20 to 39 filled, an insert at 25 drops 39 and puts the object at 25 - 20 = 5.
    // Dropping first keeps the page at its slot limit.
    if (PageFull) m_Objects.pop_back();  // pushed onto the next page
    m_Objects.insert(m_Objects.begin() + (Index - m_IndexOfFirstObject), Obj);
    ++m_NumberOfTotalObjects;
}
PASS_ON(Index, Obj.Type)

void TContainerView::changeObject(int Index, TObject Obj) try {
    CHECK(Index >= m_IndexOfFirstObject, Index);
    CHECK(Index < m_IndexOfFirstObject + getNumberOfObjects(), Index);
    if (Obj.Type == EMPTY_ITEM) FailEmptyObject(__LINE__, "Obj", Obj, "Obj != 0");
    m_Objects[Index - m_IndexOfFirstObject] = Obj;
}
PASS_ON(Index, Obj.Type)

void TContainerView::removeObject(int Index, TObject Obj) try {
    CHECK(Index >= 0, Index);
    CHECK(Index < m_NumberOfTotalObjects, Index, m_NumberOfTotalObjects);
    if (isOnPage(Index)) {
        m_Objects.erase(m_Objects.begin() + (Index - m_IndexOfFirstObject));
        // From a full page of 20 one object goes and the next page's first moves up, so the page
        // stays full; without a follower it shrinks to 19.
        if (Obj.Type != EMPTY_ITEM) m_Objects.push_back(Obj);
    }
    --m_NumberOfTotalObjects;
}
PASS_ON(Index, Obj.Type)

const TObject& TContainerView::getObject(int Index) const try {
    CHECK(Index >= m_IndexOfFirstObject, Index);
    CHECK(Index < m_IndexOfFirstObject + getNumberOfObjects(), Index);
    return m_Objects[Index - m_IndexOfFirstObject];
}
PASS_ON(Index)

TContainerView* TContainerViewManager::openContainerView(int ID, const TObject& Icon, const std::string& Name,
                                                         bool HasParent, bool IsDragAndDropEnabled,
                                                         bool IsPaginationEnabled, int NumberOfSlotsPerPage,
                                                         int NumberOfTotalObjects, int IndexOfFirstObject) try {
    auto View = std::make_shared<TContainerView>(ID, Icon, Name, HasParent, IsDragAndDropEnabled, IsPaginationEnabled,
                                                 NumberOfSlotsPerPage, NumberOfTotalObjects, IndexOfFirstObject);
    // Stored only after the constructor's checks have passed. The map owns the view, so the
    // returned pointer must not be used once the entry is replaced or erased.
    m_ContainerViews[ID] = View;
    return View.get();
}
PASS_ON(ID, Name.c_str())

TContainerView* TContainerViewManager::getContainerView(int ID) const {
    // find adds no entry; operator[] would insert a null one, and getFreeID would then take the id
    // as used.
    auto Entry = m_ContainerViews.find(ID);
    return Entry == m_ContainerViews.end() ? nullptr : Entry->second.get();
}

int TContainerViewManager::getFreeID() const {
    for (int ID = 0; ID < MAX_CONTAINER_VIEWS; ++ID)
        if (!m_ContainerViews.contains(ID)) return ID;
    // The view's constructor refuses this value, so opening a view with it fails.
    return MAX_CONTAINER_VIEWS;
}
