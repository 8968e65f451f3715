#pragma once

#include <cstdint>
#include <initializer_list>

// A small set of enumeration members (values 0 to 31), the way the program's
// option and mode sets are written.
template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> AMembers) {
    for (E m : AMembers) Include(m);
  }
  constexpr bool Contains(E AMember) const { return fBits & Bit(AMember); }
  constexpr void Include(E AMember) { fBits |= Bit(AMember); }
  constexpr void Exclude(E AMember) { fBits &= ~Bit(AMember); }
  constexpr bool IsEmpty() const { return fBits == 0; }
  constexpr uint32_t Bits() const { return fBits; }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr uint32_t Bit(E AMember) { return uint32_t(1) << uint32_t(AMember); }
  uint32_t fBits = 0;
};
