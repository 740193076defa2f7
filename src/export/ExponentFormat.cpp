#include "export/ExponentFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kDigits = 7;                      // one before the point, six after
constexpr std::uint32_t kMantissaLimit = 10000000;  // 10^kDigits
constexpr int kExactPowers = 22;                // 10^22 is the largest exact double power of ten
// The fields of an IEEE double.
constexpr int kMantissaBits = 52;
constexpr int kExponentMask = 0x7FF;
constexpr int kExponentBias = 1023;
constexpr int kSignShift = 63;
// floor(e log10 2) = (e x 78913) >> 18 for every exponent of a double.
constexpr int kLog10Of2Numerator = 78913;
constexpr int kLog10Of2Shift = 18;
// Splits a double into halves whose products are exact (Dekker).
constexpr double kSplitter = 134217729.0;  // 2^27 + 1

constexpr double kPowers[kExactPowers + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// value x 10^power with one rounding; power within +-kExactPowers.
inline double Scale(double value, int power)
{
    return power >= 0 ? value * kPowers[power] : value / kPowers[-power];
}

// The rounding error of a x b: a x b = product + error exactly.
inline double ProductError(double a, double b, double product)
{
    const double aSplit = kSplitter * a;
    const double aHigh = aSplit - (aSplit - a);
    const double aLow = a - aHigh;
    const double bSplit = kSplitter * b;
    const double bHigh = bSplit - (bSplit - b);
    const double bLow = b - bHigh;
    return ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

// The sign of (exact value x 10^power) - scaled, as a double of that sign.
inline double ScalingError(double value, int power, double scaled)
{
    if (power >= 0) {
        return ProductError(value, kPowers[power], value * kPowers[power]);
    }
    // value / 10^-power: the remainder value - scaled x 10^-power, exactly.
    const double divisor = kPowers[-power];
    const double product = scaled * divisor;
    return (value - product) - ProductError(scaled, divisor, product);
}

inline bool CanScale(int power)
{
    return power >= -kExactPowers && power <= kExactPowers;
}

// "00" "01" ... "99".
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline char* WritePair(std::uint32_t pair, char* out)
{
    out[0] = kPairs[2 * pair];
    out[1] = kPairs[2 * pair + 1];
    return out + 2;
}

}  // namespace

char* ExponentFormat::WriteExact(double value, char* out)
{
    // to_chars with a precision formats as printf does in the C locale.
    const std::to_chars_result result =
        std::to_chars(out, out + kMaxChars, value, std::chars_format::scientific, kDigits - 1);
    return result.ptr;
}

char* ExponentFormat::Write(double value, char* out)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biasedExponent = static_cast<int>((bits >> kMantissaBits) & kExponentMask);
    if (biasedExponent == 0 || biasedExponent == kExponentMask) {
        // Zero, subnormal, infinite or not a number.
        if (value == 0.0) {
            static const char kZero[] = "0.000000e+00";
            if (bits >> kSignShift) {
                *out++ = '-';
            }
            std::memcpy(out, kZero, sizeof kZero - 1);
            return out + sizeof kZero - 1;
        }
        return WriteExact(value, out);
    }
    const bool negative = (bits >> kSignShift) != 0;
    const double magnitude = negative ? -value : value;

    // magnitude lies in [2^e, 2^(e+1)); floor(e log10 2) is the decimal
    // exponent or one below it.
    const int binaryExponent = biasedExponent - kExponentBias;
    int exponent = (binaryExponent * kLog10Of2Numerator) >> kLog10Of2Shift;
    int power = kDigits - 1 - exponent;
    if (!CanScale(power) || !CanScale(power - 1)) {
        return WriteExact(value, out);
    }
    double scaled = Scale(magnitude, power);
    if (scaled >= kMantissaLimit) {
        ++exponent;
        --power;
        scaled = Scale(magnitude, power);
    }
    // scaled is within half an ulp of the exact value and its fraction is a
    // multiple of that ulp: only a fraction of exactly one half leaves the
    // rounding open, and the sign of the scaling error settles it.
    const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    std::uint32_t mantissa = whole + (fraction > 0.5 ? 1 : 0);
    if (fraction == 0.5) {
        const double error = ScalingError(magnitude, power, scaled);
        // An exact half rounds to even, as printf does.
        mantissa += (error > 0.0 || (error == 0.0 && (whole & 1) != 0)) ? 1 : 0;
    }
    if (mantissa >= kMantissaLimit) {
        mantissa /= 10;
        ++exponent;
    }

    *out = '-';  // kept only for a negative value; no branch to mispredict
    out += negative ? 1 : 0;
    const std::uint32_t lead = mantissa / 1000000;
    std::uint32_t rest = mantissa - lead * 1000000;
    *out++ = static_cast<char>('0' + lead);
    *out++ = '.';
    const std::uint32_t high = rest / 10000;
    rest -= high * 10000;
    const std::uint32_t middle = rest / 100;
    out = WritePair(high, out);
    out = WritePair(middle, out);
    out = WritePair(rest - middle * 100, out);
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    const std::uint32_t shown = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
    if (shown >= 100) {
        *out++ = static_cast<char>('0' + shown / 100);
    }
    return WritePair(shown % 100, out);
}

char* ExponentFormat::WriteInt(long value, char* out)
{
    char reversed[24];
    int count = 0;
    // Negate as unsigned so that the lowest long does not overflow.
    unsigned long rest = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    while (rest >= 100) {
        const unsigned long pair = rest % 100;
        rest /= 100;
        reversed[count++] = kPairs[2 * pair + 1];
        reversed[count++] = kPairs[2 * pair];
    }
    if (rest >= 10) {
        reversed[count++] = kPairs[2 * rest + 1];
        reversed[count++] = kPairs[2 * rest];
    } else {
        reversed[count++] = static_cast<char>('0' + rest);
    }
    if (value < 0) {
        *out++ = '-';
    }
    while (count > 0) {
        *out++ = reversed[--count];
    }
    return out;
}
