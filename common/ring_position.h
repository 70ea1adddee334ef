// Positions in a ring of `length` slots: the one after a write, and the ones that lie some slots
// on or back. A position is always below `length`.
#pragma once

#include <type_traits>

namespace zep {

// After a write of `stride` slots, which divides `length`.
template <class Position>
constexpr Position ring_next(Position position, std::type_identity_t<Position> length,
                             std::type_identity_t<Position> stride = 1)
{
    position += stride;
    return position == length ? Position{0} : position;
}

// The position before `position`, where a ring that is written backwards goes next.
template <class Position>
constexpr Position ring_previous(Position position, std::type_identity_t<Position> length)
{
    return static_cast<Position>((position == 0 ? length : position) - 1);
}

// `offset` slots on from `position`.
template <class Position>
constexpr Position ring_add(Position position, std::type_identity_t<Position> offset,
                            std::type_identity_t<Position> length)
{
    return static_cast<Position>((position + offset) % length);
}

// `age` slots, at most `length`, before `position`.
template <class Position>
constexpr Position ring_back(Position position, std::type_identity_t<Position> age,
                             std::type_identity_t<Position> length)
{
    return static_cast<Position>((position + length - age) % length);
}

}  // namespace zep
