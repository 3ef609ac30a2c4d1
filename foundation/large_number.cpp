/*
 * Does signed arithmetic on magnitudes held as 32-bit words, and modular powers on top of it. The
 * helpers in the first unnamed namespace work on bare magnitudes and know nothing of signs or
 * sharing; TLargeNumber adds both, and calls makePrivate before it changes words that another
 * number may share. The operators work on copies or through lowProduct and divide, then settle the
 * sign. TMontgomeryContext derives its constants with ModularInverse, and its multiply overwrites
 * the members T and k, so one context serves one calculation at a time.
 */
#include "foundation/large_number.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "foundation/buffer.h"

// Invariant: the words from Count up to Capacity are zero, so growing and shifting never pick up stale bits.
namespace {
void FreeWords(TLargeNumberValue& Value) {
    if (Value.Words != nullptr) WipeMemory(Value.Words, sizeof(std::uint32_t) * Value.Capacity);
    delete[] Value.Words;
    Value.Words = nullptr;
    Value.Capacity = 0;
    Value.Count = 0;
}

// The old array held the same secret as the new one, so it is wiped before it goes back to the heap.
void Grow(TLargeNumberValue& Value, std::uint32_t Needed) {
    if (Needed <= Value.Capacity) return;
    // The parentheses zero the new words, which keeps the invariant for those beyond Count.
    auto* Words = new std::uint32_t[Needed]();
    if (Value.Count > 0) std::memcpy(Words, Value.Words, sizeof(std::uint32_t) * Value.Count);
    // FreeWords resets Count, so it is kept aside.
    const std::uint32_t Count = Value.Count;
    FreeWords(Value);
    Value.Words = Words;
    Value.Capacity = Needed;
    Value.Count = Count;
}

// Restores the rule that the top word in use is not zero, on which CompareMagnitudes, bits and
// isZero rely. Zero ends with Count 0.
void Trim(TLargeNumberValue& Value) {
    while (Value.Count > 0 && Value.Words[Value.Count - 1] == 0) --Value.Count;
}

std::uint32_t WordOf(const TLargeNumberValue& Value, std::uint32_t Index) {
    return Index < Value.Count ? Value.Words[Index] : 0;
}

int CompareMagnitudes(const TLargeNumberValue& x, const TLargeNumberValue& y) {
    // With no leading zero words, the number with more words is the larger one.
    if (x.Count != y.Count) return x.Count < y.Count ? -1 : 1;
    for (std::uint32_t i = x.Count; i-- > 0;) {
        if (x.Words[i] != y.Words[i]) return x.Words[i] < y.Words[i] ? -1 : 1;
    }
    return 0;
}

void AddMagnitude(TLargeNumberValue& x, const TLargeNumberValue& y) {
    // One word more than the longer operand, for the last carry: 0xFFFFFFFF + 1 gives the words 0
    // and 1. Trim drops it when it stays zero.
    const std::uint32_t Length = std::max(x.Count, y.Count) + 1;
    Grow(x, Length);
    std::uint64_t Carry = 0;
    for (std::uint32_t i = 0; i < Length; ++i) {
        // Past its old Count, x reads as zero by the invariant; y goes through WordOf because its
        // array may be shorter.
        Carry += static_cast<std::uint64_t>(x.Words[i]) + WordOf(y, i);
        x.Words[i] = static_cast<std::uint32_t>(Carry);
        Carry >>= 32;
    }
    x.Count = Length;
    Trim(x);
}

// x >= y.
void SubtractMagnitude(TLargeNumberValue& x, const TLargeNumberValue& y) {
    std::uint32_t Borrow = 0;
    for (std::uint32_t i = 0; i < x.Count; ++i) {
        const std::uint32_t Taken = WordOf(y, i) + Borrow;
        if (Taken < Borrow) continue;  // y's word was all ones with a borrow: take 2^32, the borrow stays
        // The borrow must be found before the word changes: 3 - 5 leaves 0xFFFFFFFE and a borrow
        // of 1.
        Borrow = x.Words[i] < Taken ? 1 : 0;
        x.Words[i] -= Taken;
    }
    Trim(x);
}

void ShiftRightBits(TLargeNumberValue& x, std::uint32_t Bits) {
    // A shift by 40 is one whole word and 8 bits. Going upwards is what allows working in place:
    // each step reads only words at or above the one it writes.
    const std::uint32_t Skip = Bits / 32;
    const std::uint32_t Shift = Bits % 32;
    const std::uint32_t Count = x.Count;
    for (std::uint32_t i = 0; i < Count; ++i) {
        std::uint32_t Word = i + Skip < Count ? x.Words[i + Skip] >> Shift : 0;
        // With Shift 0 this would shift a 32-bit word by 32, which is undefined.
        if (Shift > 0 && i + Skip + 1 < Count) Word |= x.Words[i + Skip + 1] << (32 - Shift);
        x.Words[i] = Word;
    }
    Trim(x);
}

// Long division of u (m words) by v (n words, top word not zero, m >= n) with one quotient word per step,
// each estimated from the top two words and corrected at most twice. The scratch copies hold the same
// secrets as the numbers and are wiped.
void LongDivision(const std::uint32_t* u, std::uint32_t m, const std::uint32_t* v, std::uint32_t n,
                  std::uint32_t* q, std::uint32_t* r) {
    constexpr std::uint64_t BASE = 1ull << 32;
    // The general path reads vn[n - 2], so a one-word divisor needs its own loop. Rest stays below
    // v[0], so each quotient word fits in 32 bits.
    if (n == 1) {
        std::uint64_t Rest = 0;
        for (std::uint32_t j = m; j-- > 0;) {
            const std::uint64_t Window = Rest << 32 | u[j];
            q[j] = static_cast<std::uint32_t>(Window / v[0]);
            Rest = Window % v[0];
        }
        r[0] = static_cast<std::uint32_t>(Rest);
        return;
    }
    // Normalise so that the divisor's top bit is set; the remainder is shifted back at the end.
    const int s = __builtin_clz(v[n - 1]);
    std::vector<std::uint32_t> vn(n), un(m + 1);
    // Widening to 64 bits keeps the right shift defined when s is 0: shifting by 32 then yields 0
    // and the words are copied unchanged.
    for (std::uint32_t i = n - 1; i > 0; --i)
        vn[i] = v[i] << s | static_cast<std::uint32_t>(static_cast<std::uint64_t>(v[i - 1]) >> (32 - s));
    vn[0] = v[0] << s;
    // The extra word takes the bits pushed out of u's top word.
    un[m] = static_cast<std::uint32_t>(static_cast<std::uint64_t>(u[m - 1]) >> (32 - s));
    for (std::uint32_t i = m - 1; i > 0; --i)
        un[i] = u[i] << s | static_cast<std::uint32_t>(static_cast<std::uint64_t>(u[i - 1]) >> (32 - s));
    un[0] = u[0] << s;
    for (std::uint32_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t Top = static_cast<std::uint64_t>(un[j + n]) << 32 | un[j + n - 1];
        std::uint64_t Estimate = Top / vn[n - 1];
        std::uint64_t Rest = Top % vn[n - 1];
        // Tests the estimate against the divisor's second word as well. Once Rest reaches 2^32 the
        // estimate cannot be too large by this test, and Rest << 32 would overflow, hence the
        // break.
        while (Estimate >= BASE || Estimate * vn[n - 2] > (Rest << 32 | un[j + n - 2])) {
            --Estimate;
            Rest += vn[n - 1];
            if (Rest >= BASE) break;
        }
        std::int64_t Borrow = 0;
        std::int64_t t = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint64_t Product = Estimate * vn[i];
            t = static_cast<std::int64_t>(un[i + j]) - Borrow - static_cast<std::int64_t>(Product & 0xFFFFFFFF);
            un[i + j] = static_cast<std::uint32_t>(t);
            // t >> 32 is negative when the difference went below zero, so subtracting it adds to
            // the borrow.
            Borrow = static_cast<std::int64_t>(Product >> 32) - (t >> 32);
        }
        t = static_cast<std::int64_t>(un[j + n]) - Borrow;
        un[j + n] = static_cast<std::uint32_t>(t);
        q[j] = static_cast<std::uint32_t>(Estimate);
        if (t < 0) {
            // The estimate was one too large: add the divisor back once.
            --q[j];
            std::uint64_t Carry = 0;
            for (std::uint32_t i = 0; i < n; ++i) {
                Carry += static_cast<std::uint64_t>(un[i + j]) + vn[i];
                un[i + j] = static_cast<std::uint32_t>(Carry);
                Carry >>= 32;
            }
            // This carry cancels the borrow that made t negative.
            un[j + n] += static_cast<std::uint32_t>(Carry);
        }
    }
    for (std::uint32_t i = 0; i + 1 < n; ++i)
        r[i] = un[i] >> s | static_cast<std::uint32_t>(static_cast<std::uint64_t>(un[i + 1]) << (32 - s));
    r[n - 1] = un[n - 1] >> s;
    WipeMemory(vn.data(), sizeof(std::uint32_t) * vn.size());
    WipeMemory(un.data(), sizeof(std::uint32_t) * un.size());
}
}  // namespace

TLargeNumber::TLargeNumber(std::uint32_t Number) : Value(new TLargeNumberValue) {
    if (Number != 0) {
        Grow(*Value, 1);
        Value->Words[0] = Number;
        Value->Count = 1;
    }
}

TLargeNumber::TLargeNumber(const TLargeNumber& Other) : Value(Other.Value), Negative(Other.Negative) {
    ++Value->Shares;
}

TLargeNumber& TLargeNumber::operator=(const TLargeNumber& Other) {
    // Covers self-assignment and numbers that already share a magnitude, where only the sign can
    // differ.
    if (Other.Value == Value) {
        Negative = Other.Negative;
        return *this;
    }
    ++Other.Value->Shares;
    release();
    Value = Other.Value;
    Negative = Other.Negative;
    return *this;
}

TLargeNumber::~TLargeNumber() { release(); }

void TLargeNumber::release() {
    if (Value == nullptr) return;
    // The last owner finds Shares at 0 and frees the words; earlier ones only count themselves
    // out.
    if (Value->Shares > 0) {
        --Value->Shares;
    } else {
        FreeWords(*Value);
        delete Value;
    }
    Value = nullptr;
}

// Must run before any write to the words, or the numbers sharing them would change too. It may
// replace Value, so a reference to the old magnitude must not be used for the write.
void TLargeNumber::makePrivate() {
    if (Value->Shares == 0) return;
    auto* Copy = new TLargeNumberValue;
    if (Value->Count > 0) {
        Grow(*Copy, Value->Count);
        std::memcpy(Copy->Words, Value->Words, sizeof(std::uint32_t) * Value->Count);
        Copy->Count = Value->Count;
    }
    --Value->Shares;
    Value = Copy;
}

int TLargeNumber::compare(const TLargeNumber& Other) const {
    // isNegative ignores the sign of a zero, so a zero with Negative set equals plain zero.
    const bool ThisNegative = isNegative();
    if (ThisNegative != Other.isNegative()) return ThisNegative ? -1 : 1;
    const int Magnitudes = CompareMagnitudes(*Value, *Other.Value);
    return ThisNegative ? -Magnitudes : Magnitudes;
}

void TLargeNumber::add(const TLargeNumber& Other) {
    const TLargeNumber Kept(Other);  // stays intact when Other is this number or shares its magnitude
    makePrivate();
    if (isNegative() == Kept.isNegative() || isZero()) {
        // A zero may carry an old sign, as after -3 + 3, so it takes the other number's.
        if (isZero()) Negative = Kept.Negative;
        AddMagnitude(*Value, *Kept.Value);
    } else if (CompareMagnitudes(*Value, *Kept.Value) >= 0) {
        SubtractMagnitude(*Value, *Kept.Value);
    } else {
        // Kept has the larger magnitude, so the result takes its sign: 3 + (-5) becomes -(5 - 3) =
        // -2.
        TLargeNumber Result(Kept);
        Result.makePrivate();
        SubtractMagnitude(*Result.Value, *Value);
        *this = Result;
    }
}

void TLargeNumber::subtract(const TLargeNumber& Other) {
    TLargeNumber Negated(Other);
    Negated.Negative = Other.isNegative() ? 0 : 1;
    add(Negated);
}

void TLargeNumber::shiftRight(std::uint32_t Bits) {
    makePrivate();
    ShiftRightBits(*Value, Bits);
}

std::uint32_t TLargeNumber::bits() const {
    if (Value->Count == 0) return 0;
    std::uint32_t Top = Value->Words[Value->Count - 1];
    // Two words with 5 on top give 32 + 3 = 35.
    std::uint32_t Result = (Value->Count - 1) * 32;
    while (Top != 0) {
        ++Result;
        Top >>= 1;
    }
    return Result;
}

bool TLargeNumber::bit(std::uint32_t Index) const { return (word(Index / 32) >> (Index % 32) & 1) != 0; }

std::uint32_t TLargeNumber::word(std::uint32_t Index) const { return WordOf(*Value, Index); }

void TLargeNumber::setWord(std::uint32_t Index, std::uint32_t Word) {
    // Writing 0 beyond the words in use changes nothing, so it neither copies nor grows.
    if (Index >= Value->Count && Word == 0) return;
    makePrivate();
    if (Index >= Value->Count) {
        Grow(*Value, Index + 1);
        // Any words skipped between the old Count and Index are zero by the invariant.
        Value->Count = Index + 1;
    }
    Value->Words[Index] = Word;
    Trim(*Value);
}

TLargeNumber TLargeNumber::lowProduct(const TLargeNumber& x, const TLargeNumber& y, std::uint32_t Bits) {
    TLargeNumber Result;
    const std::uint32_t Length = (Bits + 31) / 32;
    if (Length == 0 || x.isZero() || y.isZero()) return Result;
    TLargeNumberValue& r = *Result.Value;
    Grow(r, Length);
    const TLargeNumberValue& a = *x.Value;
    const TLargeNumberValue& b = *y.Value;
    for (std::uint32_t i = 0; i < std::min(Length, a.Count); ++i) {
        std::uint64_t Carry = 0;
        std::uint32_t j = 0;
        for (; j < b.Count && i + j < Length; ++j) {
            // Cannot overflow: (2^32 - 1)^2 plus two further words of 2^32 - 1 is exactly 2^64 -
            // 1.
            Carry += static_cast<std::uint64_t>(a.Words[i]) * b.Words[j] + r.Words[i + j];
            r.Words[i + j] = static_cast<std::uint32_t>(Carry);
            Carry >>= 32;
        }
        for (std::uint32_t p = i + j; Carry != 0 && p < Length; ++p) {
            Carry += r.Words[p];
            r.Words[p] = static_cast<std::uint32_t>(Carry);
            Carry >>= 32;
        }
    }
    // For 40 bits Length is 2, and the mask 0xFF keeps the low 8 bits of the top word.
    if (Bits % 32 != 0) r.Words[Length - 1] &= (1u << (Bits % 32)) - 1;
    r.Count = Length;
    Trim(r);
    return Result;
}

void TLargeNumber::divide(const TLargeNumber& x, const TLargeNumber& y, TLargeNumber& Quotient,
                          TLargeNumber& Remainder) {
    if (y.isZero()) throw std::invalid_argument("division by zero");
    const TLargeNumberValue& u = *x.Value;
    const TLargeNumberValue& v = *y.Value;
    // Results are built apart, since Quotient or Remainder may be the same object as x or y.
    TLargeNumber q, r;
    if (CompareMagnitudes(u, v) < 0) {
        r = x;
        r.Negative = 0;
        Quotient = q;
        Remainder = r;
        return;
    }
    const std::uint32_t m = u.Count;
    const std::uint32_t n = v.Count;
    Grow(*q.Value, m - n + 1);
    q.Value->Count = m - n + 1;
    Grow(*r.Value, n);
    r.Value->Count = n;
    LongDivision(u.Words, m, v.Words, n, q.Value->Words, r.Value->Words);
    Trim(*q.Value);
    Trim(*r.Value);
    Quotient = q;
    Remainder = r;
}

TLargeNumber operator+(const TLargeNumber& x, const TLargeNumber& y) {
    TLargeNumber Result(x);
    Result.add(y);
    return Result;
}

TLargeNumber operator-(const TLargeNumber& x, const TLargeNumber& y) {
    TLargeNumber Result(x);
    Result.subtract(y);
    return Result;
}

namespace {
TLargeNumber WithSign(TLargeNumber Number, bool Negative) {
    if (Negative && !Number.isZero()) Number = TLargeNumber(0) - Number;
    return Number;
}
}  // namespace

TLargeNumber operator*(const TLargeNumber& x, const TLargeNumber& y) {
    // A product never has more bits than its factors together, so nothing is cut off.
    return WithSign(TLargeNumber::lowProduct(x, y, x.bits() + y.bits()), x.isNegative() != y.isNegative());
}

TLargeNumber operator/(const TLargeNumber& x, const TLargeNumber& y) {
    TLargeNumber Quotient, Remainder;
    TLargeNumber::divide(x, y, Quotient, Remainder);
    // Rounds toward zero: -7 / 2 is -3, and the matching -7 % 2 is -1.
    return WithSign(Quotient, x.isNegative() != y.isNegative());
}

TLargeNumber operator%(const TLargeNumber& x, const TLargeNumber& y) {
    TLargeNumber Quotient, Remainder;
    TLargeNumber::divide(x, y, Quotient, Remainder);
    return WithSign(Remainder, x.isNegative());
}

TLargeNumber ModularInverse(const TLargeNumber& a, const TLargeNumber& m) {
    // Throughout, i * a = b and j * a = c modulo m, so when c reaches 0 and b is 1, i is the
    // inverse. For a = 3 and m = 13, i runs through 0, 1, -4, and adding m gives 9.
    TLargeNumber j(1), i(0), b(m), c(a);
    while (!c.isZero()) {
        // b and c stay positive, so b - x * c is the remainder of the same division.
        TLargeNumber x, y;
        TLargeNumber::divide(b, c, x, y);
        b = c;
        c = y;
        y = j;
        j = i - j * x;
        i = y;
    }
    if (i.isNegative()) i.add(m);
    return i;
}

TMontgomeryContext::TMontgomeryContext(const TLargeNumber& Modulus) : m(Modulus) {
    // R becomes the first power of two not below m: 16 for m = 13, with N = 4.
    while (R.compare(m) < 0) {
        R.add(R);
        ++N;
    }
    // R - m stands for R modulo m, as ModularInverse wants a value below m: for 13 this is the
    // inverse of 3, which is 9.
    RInverse = ModularInverse(R - m, m);
    // The negated inverse of m modulo R, which exists because m is odd: 13 * 5 = 65 = 1 modulo 16,
    // so MInverse is 11.
    MInverse = R - ModularInverse(m, R);
}

void TMontgomeryContext::multiply(TLargeNumber& x, const TLargeNumber& y) {
    // k is chosen so that T + k * m is divisible by R, and the shift loses nothing. With m = 13, x
    // = 5 and y = 7: T = 35, k = 385 mod 16 = 1, and (13 + 35) / 16 = 3. The sum stays below 2 * m
    // * R, so one subtraction is enough. y is read only here, before x changes, so both may be the
    // same number.
    T = TLargeNumber::lowProduct(x, y, 2 * N);
    k = TLargeNumber::lowProduct(T, MInverse, N);
    x = TLargeNumber::lowProduct(k, m, 2 * N);
    x.add(T);
    x.shiftRight(N);
    if (x.compare(m) >= 0) x.subtract(m);
}

TLargeNumber TMontgomeryContext::power(const TLargeNumber& x, const TLargeNumber& e) {
    // Values in the loop are held times R modulo m; R - m is 1 in that form, and thus the result
    // for e = 0 before converting back.
    TLargeNumber Result = R - m;
    TLargeNumber t = x * R % m;
    const std::uint32_t Bits = e.bits();
    for (std::uint32_t i = 0; i < Bits; ++i) {
        if (e.bit(i)) multiply(Result, t);
        // The square after the top bit would go unused.
        if (i + 1 == Bits) break;
        multiply(t, t);
    }
    // Takes the factor R out again.
    return Result * RInverse % m;
}
