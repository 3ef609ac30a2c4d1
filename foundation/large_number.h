// Signed integers of any size, and the Montgomery context that raises them to a power modulo an odd number.
#pragma once
#include <cstdint>

// The magnitude, least significant word first; the top word in use is never zero. May be shared by several
// numbers: Shares counts the further owners.
struct TLargeNumberValue {
    std::uint32_t Count = 0;
    std::uint32_t* Words = nullptr;
    std::uint32_t Capacity = 0;
    std::uint32_t Shares = 0;
};

// Copies share the magnitude until one of them changes (copy on write). Words are overwritten with zeros
// before their memory is released, since these numbers carry login secrets. Errors are the standard ones
// (out of memory).
class TLargeNumber {
public:
    TLargeNumber(std::uint32_t Number = 0);
    TLargeNumber(const TLargeNumber& Other);
    TLargeNumber& operator=(const TLargeNumber& Other);
    ~TLargeNumber();

    int compare(const TLargeNumber& Other) const;  // -1, 0 or 1 by value
    void add(const TLargeNumber& Other);
    void subtract(const TLargeNumber& Other);
    void shiftRight(std::uint32_t Bits);  // the magnitude; the sign stays

    std::uint32_t bits() const;  // position of the highest set bit plus one, 0 for zero
    bool bit(std::uint32_t Index) const;
    bool isZero() const { return Value->Count == 0; }
    bool isNegative() const { return Negative != 0 && !isZero(); }

    std::uint32_t word(std::uint32_t Index) const;  // 0 at or beyond the words in use
    void setWord(std::uint32_t Index, std::uint32_t Word);

    // (x * y) mod 2^Bits of the magnitudes, positive.
    static TLargeNumber lowProduct(const TLargeNumber& x, const TLargeNumber& y, std::uint32_t Bits);
    // Both of the magnitudes, y not zero; the signs of the quotient and remainder are left to the caller.
    static void divide(const TLargeNumber& x, const TLargeNumber& y, TLargeNumber& Quotient, TLargeNumber& Remainder);

private:
    void release();
    void makePrivate();

    TLargeNumberValue* Value = nullptr;
    int Negative = 0;
};

TLargeNumber operator+(const TLargeNumber& x, const TLargeNumber& y);
TLargeNumber operator-(const TLargeNumber& x, const TLargeNumber& y);
TLargeNumber operator*(const TLargeNumber& x, const TLargeNumber& y);
TLargeNumber operator/(const TLargeNumber& x, const TLargeNumber& y);  // y not zero
TLargeNumber operator%(const TLargeNumber& x, const TLargeNumber& y);  // sign of x

// The i in 1 .. m-1 with i * a = 1 modulo m, for a in 1 .. m-1 coprime to m.
TLargeNumber ModularInverse(const TLargeNumber& a, const TLargeNumber& m);

// Powers modulo one odd modulus without a division inside the loop.
class TMontgomeryContext {
public:
    explicit TMontgomeryContext(const TLargeNumber& Modulus);

    void multiply(TLargeNumber& x, const TLargeNumber& y);             // x = x * y / R modulo m, for x, y below m
    TLargeNumber power(const TLargeNumber& x, const TLargeNumber& e);  // x^e modulo m

private:
    TLargeNumber R = 1;
    TLargeNumber RInverse;
    TLargeNumber m;
    TLargeNumber MInverse;
    TLargeNumber T;
    TLargeNumber k;
    std::uint32_t N = 0;  // R = 2^N
};
