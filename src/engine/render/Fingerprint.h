#pragma once
// A 64-bit fingerprint of what a frame sends to the card, built up piece by piece, so that a frame whose picture
// would be the same as the one on screen can be left undrawn. Word-wise mixing: fast enough to run over every quad
// of every frame; equal inputs give equal values, and any change of a byte changes the value with all but
// certainty.
//
// Revisions: textures and meshes take a new number from one counter whenever their content changes, so a picture
// that samples them changes its fingerprint too, and a new object in an old object's card name never passes for it.

#include "engine/render/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace engine {

class Fingerprint {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            Mix(word);
            bytes += 8;
            size -= 8;
        }
        std::uint64_t tail = size;
        for (std::size_t i = 0; i < size; ++i) tail = (tail << 8) | bytes[i];
        Mix(tail ^ 0x9e3779b97f4a7c15ull);
    }
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void Add(const T& value) { Add(&value, sizeof value); }
    std::uint64_t Value() const { return state_ ^ (state_ >> 29); }
    void Reset() { state_ = kSeed; }

private:
    static constexpr std::uint64_t kSeed = 0xcbf29ce484222325ull;
    void Mix(std::uint64_t word) {
        word *= 0xff51afd7ed558ccdull;
        word ^= word >> 33;
        state_ = (state_ ^ word) * 0xc4ceb9fe1a85ec53ull;
        state_ ^= state_ >> 31;
    }
    std::uint64_t state_ = kSeed;
};

// One thing a frame draws: its fingerprint and the frame pixels it can touch (y from the top).
struct DrawnPrint {
    std::uint64_t print;
    Rect pixels;
    bool covers = false;    // paints every pixel wholly within `pixels` opaquely, whatever lies under it
    std::uint64_t key = 0;  // which renderer of which world node drew it (0: none), the same from frame to frame
    std::uint64_t own = 0;  // a world renderer's print apart from the view: what changes when the thing itself does
};

// A number no texture or mesh has had before.
inline std::uint64_t NewRevision() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace engine
