/*
 * Checks the lookups that turn a spell group or spell number into a name, and a spell number into
 * a skin, where 0 means none. Two tables of cases pin exact results at chosen numbers, among them
 * gaps and numbers past the end, which must give "Unknown". A sweep over the whole range then
 * checks rules that hold for each number and counts the named ones.
 */
#include "world/spells.h"

#include <gtest/gtest.h>

#include <string>

TEST(Spells, GroupNamesAndUnknownNeighbours) {
    struct {
        unsigned Group;
        std::string Name;
    } Cases[] = {{0, "Unknown"}, {1, "Attack"}, {2, "Healing"}, {3, "Support"}, {4, "Special"}, {5, "Unknown"}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Group);
        EXPECT_EQ(GetSpellGroupName(Case.Group), Case.Name);
    }
}

TEST(Spells, NamesAndSkinsAtTheEdgesAndGapsOfTheTable) {
    struct {
        unsigned Spell;
        std::string Name;
        int Skin;
    } Cases[] = {
        {0, "Unknown", 0},
        {1, "Light Healing", 343},
        {3, "Ultimate Healing", 338},
        {4, "Intense Healing Rune", 0},
        {33, "Energy Wall", 0},
        {34, "Unknown", 0},
        {35, "Unknown", 0},
        {36, "Salvation", 397},
        {62, "Annihilation", 361},
        {63, "Unknown", 0},
        {70, "Unknown", 0},
        {71, "Invite Guests", 0},
        {104, "Unknown", 0},
        {105, "Fierce Berserk", 359},
        {165, "Unknown", 0},
        {166, "Practise Healing", 400},
        {168, "Practise Magic Missle Rune", 0},
        {172, "Mud Attack", 406},
        {176, "Arrow Call", 407},
        {178, "Scorch", 401},
        {179, "Lightest Missile Rune", 0},
        {180, "Light Stone Shower Rune", 0},
        {181, "Unknown", 0},
        {0xFFFFFFFFu, "Unknown", 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Spell);
        EXPECT_EQ(GetSpellName(Case.Spell), Case.Name);
        EXPECT_EQ(GetSpellSkin(Case.Spell), Case.Skin);
    }
}

TEST(Spells, EveryNamedSpellBetweenTheEndsHasASkinInTheCooldownRangeOrNone) {
    int Named = 0;
    for (unsigned Spell = SPELL_NONE + 1; Spell < SPELL_BEYONDLAST; ++Spell) {
        SCOPED_TRACE(Spell);
        int Skin = GetSpellSkin(Spell);
        EXPECT_TRUE(Skin == 0 || (Skin >= 338 && Skin <= 407));
        // The std::string makes this a comparison of characters, not of pointers, should the name
        // be a plain C string.
        if (std::string(GetSpellName(Spell)) != "Unknown")
            ++Named;
        else
            EXPECT_EQ(Skin, 0);
    }
    // 145 names are expected, so adding or removing one in the table means changing this number
    // too.
    EXPECT_EQ(Named, 180 - 35);
}
