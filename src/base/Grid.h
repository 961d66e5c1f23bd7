#pragma once
// Places in a grid that is filled row by row, as lists of tiles and cards are laid out.

#include <concepts>
#include <type_traits>

namespace base {

struct GridCell {
    float column = 0;
    float row = 0;
};

// The cell of item `index` in a grid of `columns` to a row: the row counts the whole rows before the item.
template <std::integral I>
constexpr GridCell CellOf(I index, std::type_identity_t<I> columns) {
    const I row = index / columns;
    return {static_cast<float>(index - row * columns), static_cast<float>(row)};
}

// The rows that `count` items fill at `columns` to a row, the last one perhaps part-filled.
template <std::integral I>
constexpr float RowsFor(I count, std::type_identity_t<I> columns) {
    const I rows = (count + columns - 1) / columns;
    return static_cast<float>(rows);
}

}  // namespace base
