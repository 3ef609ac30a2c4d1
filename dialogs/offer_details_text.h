// What the two pages of one offer (a single offer, a bundle) share: the details text (why the offer is not
// available, in red, if so; its sale, while one runs; its description), the button row and its events.
#pragma once
#include "chat/ingame_shop.h"

class CGUIComposite;
class CGUIListbox;
class CGUITextButton;
class CMainViewController;

TFormattedText MakeOfferDetailsText(const TIngameShopOffer& Offer);
// Empties the list and fills it with the wrapped details text, one unselectable line per text line.
void FillOfferDetailsList(CGUIListbox& List, const TIngameShopOffer& Offer);
// The buy button at the right end of the page's button row and "Back" left of it, both sending to the page.
void AppendOfferPageButtons(CGUIComposite& Page, CGUITextButton*& BuyButton, CGUITextButton*& BackButton);
// The buy button buys the page's offer; "Back" returns to the category it was chosen from.
void HandleOfferPageEvent(int Event, CMainViewController* Controller, const TIngameShopOffer& Offer,
                          const TIngameShopCategory& Category);
