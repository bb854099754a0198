#include "TextAreas.h"

#include <allheaders.h>

#include <algorithm>
#include <array>
#include <vector>

namespace orbel::devservice {

namespace {

constexpr int kLevelsPerBin = 8;
constexpr int kBins = 256 / kLevelsPerBin;
// Glyphs differ from their background by at least this many bins; a photograph's grain does not.
constexpr int kInkContrastBins = 6;
constexpr int kEdgeBand = 3;

struct Tile {
    bool text = false;
    int background = 0;  // the most common level
};

// The longest run of neighbouring lines (columns or rows) of the tile whose every pixel is off the background.
int widestSolidBand(const std::vector<int>& offPerLine, int lineLength) {
    int widest = 0, run = 0;
    for (const int off : offPerLine) {
        run = off == lineLength ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

Tile lookAt(Pix* gray, int left, int top, int width, int height) {
    std::array<int, 256> levels{};
    const l_uint32* data = pixGetData(gray);
    const int wordsPerLine = pixGetWpl(gray);
    for (int y = top; y < top + height; ++y) {
        const l_uint32* line = data + y * wordsPerLine;
        for (int x = left; x < left + width; ++x) ++levels[GET_DATA_BYTE(line, x)];
    }
    std::array<int, kBins> bins{};
    for (int level = 0; level < 256; ++level)
        bins[static_cast<size_t>(level / kLevelsPerBin)] += levels[static_cast<size_t>(level)];
    const int mode = static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
    const auto modeLevels = levels.begin() + mode * kLevelsPerBin;
    const int level = static_cast<int>(std::max_element(modeLevels, modeLevels + kLevelsPerBin) - levels.begin());
    int background = 0, ink = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        const int distance = std::abs(bin - mode);
        if (distance <= 1) background += bins[bin];
        if (distance >= kInkContrastBins) ink += bins[bin];
    }
    const int pixels = width * height;
    // Mostly one level, and a few pixels (a thin stroke's worth) far from it.
    if (background * 2 < pixels || ink * 50 < pixels) return {false, level};

    // The edge of a photograph crosses the whole tile in a band; glyphs, underlines and rules are thinner.
    std::vector<int> offInColumn(static_cast<size_t>(width)), offInRow(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const l_uint32* line = data + (top + y) * wordsPerLine;
        for (int x = 0; x < width; ++x) {
            if (std::abs(static_cast<int>(GET_DATA_BYTE(line, left + x) / kLevelsPerBin) - mode) <= 1) continue;
            ++offInColumn[static_cast<size_t>(x)];
            ++offInRow[static_cast<size_t>(y)];
        }
    }
    const bool photoEdge =
        std::max(widestSolidBand(offInColumn, height), widestSolidBand(offInRow, width)) >= kEdgeBand;
    return {!photoEdge, level};
}

}  // namespace

Pix* TextAreas::textOnly(Pix* gray) {
    const int width = pixGetWidth(gray), height = pixGetHeight(gray);
    const int columns = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    std::vector<Tile> tiles(static_cast<size_t>(columns * rows));
    std::array<int, 256> backgrounds{};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int left = column * kTile, top = row * kTile;
            Tile& tile = tiles[static_cast<size_t>(row * columns + column)];
            tile = lookAt(gray, left, top, std::min(kTile, width - left), std::min(kTile, height - top));
            if (tile.text) ++backgrounds[static_cast<size_t>(tile.background)];
        }
    }
    const auto isText = [&](int row, int column) {
        return row >= 0 && row < rows && column >= 0 && column < columns &&
               tiles[static_cast<size_t>(row * columns + column)].text;
    };
    // A word spans tiles; a lone one is a speck, a corner of a photograph or a single character, none of which
    // names anything.
    const auto seed = [&](int row, int column) {
        if (!isText(row, column)) return false;
        for (int r = row - 1; r <= row + 1; ++r) {
            for (int c = column - 1; c <= column + 1; ++c) {
                if ((r != row || c != column) && isText(r, c)) return true;
            }
        }
        return false;
    };
    // A glyph larger than a tile has tiles of solid ink or whole stems inside it: the neighbours of text are kept
    // with it.
    std::vector<bool> kept(tiles.size(), false);
    int firstColumn = columns, lastColumn = -1, firstRow = rows, lastRow = -1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (!seed(row, column)) continue;
            for (int r = std::max(0, row - 1); r <= std::min(rows - 1, row + 1); ++r) {
                for (int c = std::max(0, column - 1); c <= std::min(columns - 1, column + 1); ++c) {
                    kept[static_cast<size_t>(r * columns + c)] = true;
                }
            }
            firstColumn = std::min(firstColumn, std::max(0, column - 1));
            lastColumn = std::max(lastColumn, std::min(columns - 1, column + 1));
            firstRow = std::min(firstRow, std::max(0, row - 1));
            lastRow = std::max(lastRow, std::min(rows - 1, row + 1));
        }
    }
    if (lastColumn < 0) return nullptr;

    const int left = firstColumn * kTile, top = firstRow * kTile;
    Box* crop = boxCreate(left, top, std::min(width, (lastColumn + 1) * kTile) - left,
                          std::min(height, (lastRow + 1) * kTile) - top);
    Pix* text = pixClipRectangle(gray, crop, nullptr);
    boxDestroy(&crop);
    if (text == nullptr) return nullptr;
    const auto background =
        static_cast<l_uint32>(std::max_element(backgrounds.begin(), backgrounds.end()) - backgrounds.begin());
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            if (kept[static_cast<size_t>(row * columns + column)]) continue;
            Box* tile = boxCreate(column * kTile - left, row * kTile - top, kTile, kTile);
            pixSetInRectArbitrary(text, tile, background);
            boxDestroy(&tile);
        }
    }
    return text;
}

}  // namespace orbel::devservice
