// The details text of an offer on its page: why it is not available, in red, if so; its sale, while one runs; its
// description.
#pragma once
#include "chat/ingame_shop.h"

class CGUIListbox;

TFormattedText MakeOfferDetailsText(const TIngameShopOffer& Offer);
// Empties the list and fills it with the wrapped details text, one unselectable line per text line.
void FillOfferDetailsList(CGUIListbox& List, const TIngameShopOffer& Offer);
