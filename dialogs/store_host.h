// What the store's sub-dialogs ask of the store dialog whose place they take. They reach the store only through
// this, so that the store dialog knows them and they need not know it.
#pragma once

class CStoreHost {
public:
    virtual ~CStoreHost() = default;
    // Before a sub-dialog takes the store's place: a press held inside the store would wait for a release that
    // goes to the sub-dialog.
    virtual void releaseInnerCapture() = 0;
    // After a sub-dialog: a shown history or else the chosen category's offers are asked for again.
    virtual void refreshAfterSubDialog(bool RefreshHistory, bool RefreshOffers) = 0;
    // As the store's "Close" button.
    virtual void closeStore() = 0;
};
