// Names of spells and spell groups by the numbers the server uses, and the cooldown-bar skin of each spell.
#pragma once

enum : int {
    SPELLGROUP_NONE = 0,
    SPELLGROUP_BEYONDLAST = 5,  // groups run from 1 to 4
};

enum : int {
    SPELL_NONE = 0,
    SPELL_BEYONDLAST = 181,  // spells run from 1 to 180, with gaps
};

// "Unknown" for a number that names no group.
const char* GetSpellGroupName(unsigned Group);
// "Unknown" for a number that names no spell.
const char* GetSpellName(unsigned Spell);
// The skin number of the spell's cooldown icon; 0 when it has none.
int GetSpellSkin(unsigned Spell);
