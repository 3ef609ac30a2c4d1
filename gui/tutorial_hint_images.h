// Where the tutorial pictures lie on their sheet, the interface picture that holds them all: one table that the
// client's picture display and the forge, which draws the sheet, both read.
#pragma once

constexpr int TUTORIAL_PICTURE = 3;
constexpr int TUTORIALHINTIMAGE_BEYONDLAST = 29;

struct TTutorialHintImage {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Images 19 and 24 share one rectangle.
constexpr TTutorialHintImage TUTORIAL_HINT_IMAGES[TUTORIALHINTIMAGE_BEYONDLAST] = {
    {237, 355, 43, 30},   {284, 356, 18, 27},   {237, 245, 110, 110}, {187, 127, 160, 117}, {348, 127, 132, 222},
    {0, 224, 169, 160},   {0, 127, 185, 96},    {0, 0, 203, 126},     {204, 0, 256, 126},   {305, 355, 175, 182},
    {0, 385, 300, 250},   {172, 245, 64, 64},   {172, 310, 64, 64},   {461, 0, 163, 123},   {481, 124, 191, 136},
    {481, 261, 245, 210}, {625, 0, 108, 98},    {481, 852, 148, 98},  {0, 858, 163, 123},   {481, 472, 236, 209},
    {0, 636, 238, 221},   {481, 682, 183, 169}, {304, 538, 176, 202}, {665, 682, 163, 123}, {481, 472, 236, 209},
    {241, 741, 238, 236}, {630, 852, 92, 89},   {673, 99, 227, 124},  {727, 224, 317, 224},
};
