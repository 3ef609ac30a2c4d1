// Server messages of the buddy list: its entries and their status changes.
#pragma once

void ReceiveBuddyData();
void ReceiveBuddyStatusChange();
