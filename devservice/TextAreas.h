#pragma once

struct Pix;

namespace orbel::devservice {

// The parts of a screen capture that hold text. Text on a screen stands on a flat background: most of a small
// tile is one level and some of it, the glyphs, is far from that level. Photographs, gradients and empty space
// are not like that; painted with the background they spare the recogniser the thousands of specks that they
// would threshold into.
class TextAreas {
public:
    static constexpr int kTile = 16;

    // A copy of the 8-bit picture cropped to the tiles that hold text and their neighbours, the other tiles
    // inside painted with the background of the text; null when no tile holds text.
    static Pix* textOnly(Pix* gray);
};

}  // namespace orbel::devservice
