// wide_integer.h -- unsigned integers of a fixed number of 64-bit limbs and
// the exact cut of one to 64 bits, rounded half to even: what the number
// text (digits of a float) and the number entry (powers of ten) need to be
// exact without floating-point steps.
#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace text {

// An unsigned integer of 64·Limbs bits, least significant limb first.
template <std::size_t Limbs>
struct WideUnsigned {
  std::array<std::uint64_t, Limbs> limb{};

  static constexpr int bitCount = static_cast<int>(64 * Limbs);

  // of: the value v. Example: WideUnsigned<3>::of(5).limb == {5, 0, 0}.
  static constexpr WideUnsigned of(std::uint64_t v) {
    WideUnsigned w;
    w.limb[0] = v;
    return w;
  }

  // times: this × factor, for a product below 2^bitCount.
  // Example: WideUnsigned<3>::of(1).times(5) == of(5).
  constexpr WideUnsigned times(std::uint64_t factor) const {
    WideUnsigned product;
    unsigned __int128 carry = 0;
    for (std::size_t i = 0; i < Limbs; ++i) {
      const unsigned __int128 part = static_cast<unsigned __int128>(limb[i]) * factor + carry;
      product.limb[i] = static_cast<std::uint64_t>(part);
      carry = part >> 64;
    }
    return product;
  }

  // bitAt: bit pos (0 <= pos < bitCount). Example: of(4).bitAt(2) == true.
  constexpr bool bitAt(int pos) const { return (limb[pos / 64] >> (pos % 64)) & 1; }

  // bitsFrom: the 64 bits that start at bit pos (0 <= pos < bitCount); the
  // bits above the top limb are zeros. Example: {0, 1, 0}.bitsFrom(63) == 2.
  constexpr std::uint64_t bitsFrom(int pos) const {
    const std::size_t i = static_cast<std::size_t>(pos / 64);
    const int offset = pos % 64;
    std::uint64_t bits = limb[i] >> offset;
    if (offset != 0 && i + 1 < Limbs) bits |= limb[i + 1] << (64 - offset);
    return bits;
  }

  // anyBitBelow: whether any bit below bit pos is set (0 <= pos < bitCount).
  // Example: of(4).anyBitBelow(2) == false, of(4).anyBitBelow(3) == true.
  constexpr bool anyBitBelow(int pos) const {
    for (int i = 0; i < pos / 64; ++i) {
      if (limb[static_cast<std::size_t>(i)] != 0) return true;
    }
    const int offset = pos % 64;
    return offset != 0 && (limb[static_cast<std::size_t>(pos / 64)] & ((std::uint64_t{1} << offset) - 1)) != 0;
  }

  // bitWidth: the number of bits up to the highest set one (0 for zero).
  // Example: of(5).bitWidth() == 3.
  constexpr int bitWidth() const {
    for (std::size_t i = Limbs; i-- > 0;) {
      if (limb[i] != 0) return static_cast<int>(64 * i) + static_cast<int>(std::bit_width(limb[i]));
    }
    return 0;
  }

  friend constexpr bool operator==(const WideUnsigned&, const WideUnsigned&) = default;
};

// How the part cut off below a place compares with half of that place.
enum class Tail { BelowHalf, Half, AboveHalf };

// tailBelow: the tail of w cut at bit pos (1 <= pos < bitCount): the bits
// below pos against 2^(pos - 1).
// Example: tailBelow(of(6), 2) == Half (binary 1|10), tailBelow(of(7), 2) == AboveHalf.
template <std::size_t Limbs>
constexpr Tail tailBelow(const WideUnsigned<Limbs>& w, int pos) {
  if (!w.bitAt(pos - 1)) return Tail::BelowHalf;
  return w.anyBitBelow(pos - 1) ? Tail::AboveHalf : Tail::Half;
}

// roundHalfEven: a quotient rounded down and its tail, rounded to nearest,
// a half to the even neighbour. 2^64 - 1 rounded up wraps to 0, which the
// caller takes as the carry out of 64 bits.
// Example: roundHalfEven(24, Tail::Half) == 24, roundHalfEven(25, Tail::Half) == 26.
constexpr std::uint64_t roundHalfEven(std::uint64_t floor, Tail tail) {
  const bool up = tail == Tail::AboveHalf || (tail == Tail::Half && (floor & 1) != 0);
  return floor + (up ? 1 : 0);
}

}  // namespace text
