// Open container views: the objects of one page of a container, and the manager of the views by id.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/container.h"
#include "world/object.h"

// Indexes are positions in the whole container; the view holds only the current page, which starts at
// m_IndexOfFirstObject.
class TContainerView {
public:
    TContainerView(int ID, const TObject& Icon, const std::string& Name, bool HasParent, bool IsDragAndDropEnabled,
                   bool IsPaginationEnabled, int NumberOfSlotsPerPage, int NumberOfTotalObjects,
                   int IndexOfFirstObject);

    // An empty Obj came in on another page and is only counted.
    void insertObject(int Index, TObject Obj);
    void changeObject(int Index, TObject Obj);
    // Obj is the object that moves up onto the page from the next one, or an empty object.
    void removeObject(int Index, TObject Obj);
    const TObject& getObject(int Index) const;

    int getID() const { return m_ID; }
    const TObject& getIcon() const { return m_Icon; }
    const std::string& getName() const { return m_Name; }
    bool hasParent() const { return m_HasParent; }
    bool isDragAndDropEnabled() const { return m_IsDragAndDropEnabled; }
    bool isPaginationEnabled() const { return m_IsPaginationEnabled; }
    int getNumberOfSlotsPerPage() const { return m_NumberOfSlotsPerPage; }
    int getNumberOfTotalObjects() const { return m_NumberOfTotalObjects; }
    int getIndexOfFirstObject() const { return m_IndexOfFirstObject; }
    int getNumberOfObjects() const { return static_cast<int>(m_Objects.size()); }

private:
    bool isOnPage(int Index) const { return Index >= m_IndexOfFirstObject && Index < pageEnd(); }
    int pageEnd() const { return m_IndexOfFirstObject + getNumberOfObjects(); }

    int m_ID = 0;
    TObject m_Icon;
    std::string m_Name;
    bool m_HasParent = false;
    bool m_IsDragAndDropEnabled = false;
    bool m_IsPaginationEnabled = false;
    int m_NumberOfSlotsPerPage = 0;
    int m_NumberOfTotalObjects = 0;
    int m_IndexOfFirstObject = 0;
    std::vector<TObject> m_Objects;
};

class TContainerViewManager : public TSingleton<TContainerViewManager> {
public:
    static constexpr int MAX_CONTAINER_VIEWS = 16;
    static constexpr int MAX_NAME_LENGTH = 30;

    // Replaces a view open under the same id; a failed check leaves the open views as they were.
    TContainerView* openContainerView(int ID, const TObject& Icon, const std::string& Name, bool HasParent,
                                      bool IsDragAndDropEnabled, bool IsPaginationEnabled, int NumberOfSlotsPerPage,
                                      int NumberOfTotalObjects, int IndexOfFirstObject);
    // Null when no view is open under ID.
    TContainerView* getContainerView(int ID) const;
    // The lowest id without a view, or MAX_CONTAINER_VIEWS when all are taken.
    int getFreeID() const;

    // Closing a view is erasing its entry; the inventory reset clears them all.
    std::map<int, std::shared_ptr<TContainerView>> m_ContainerViews;
};
