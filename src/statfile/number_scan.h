// The one number scanner, inline because the readers call it for every
// numeric field of every line. Included by numbers.h only.
//
// One pass takes a text apart: sign, and every digit before and after the
// decimal mark into one 64-bit mantissa. Up to 19 digits (every field of the
// file has at most 10 characters) that is exact; anything longer goes to the
// out-of-line path, which works on the digits the scan found.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace virelda {
namespace detail {

// A number text taken apart. The views point into the scanned text.
struct DecimalScan {
    std::uint64_t mantissa = 0;  // every digit, mark left out; exact up to 19 digits
    std::string_view intDigits;
    std::string_view fracDigits;
    bool negative = false;

    std::size_t digits() const { return intDigits.size() + fracDigits.size(); }
    bool exact() const { return digits() <= 19; }
};

NumResult<double> readRealLong(const DecimalScan& scan);
// Defined for std::int32_t and std::int16_t in numbers.cpp.
template <class T>
NumResult<T> readIntegerLong(const DecimalScan& scan);

inline constexpr std::uint64_t kPow10[] = {1ULL,
                                           10ULL,
                                           100ULL,
                                           1000ULL,
                                           10000ULL,
                                           100000ULL,
                                           1000000ULL,
                                           10000000ULL,
                                           100000000ULL,
                                           1000000000ULL,
                                           10000000000ULL,
                                           100000000000ULL,
                                           1000000000000ULL,
                                           10000000000000ULL,
                                           100000000000000ULL,
                                           1000000000000000ULL,
                                           10000000000000000ULL,
                                           100000000000000000ULL,
                                           1000000000000000000ULL,
                                           10000000000000000000ULL};

// 10^0 .. 10^22 are exact doubles.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight bytes at a time where a field allows it (little-endian words): the
// blanks that right-justify a field, and runs of eight digits.
inline constexpr bool kSwar = std::endian::native == std::endian::little;

inline std::uint64_t load8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline const char* skipBlanks(const char* p, const char* e) {
    if constexpr (kSwar) {
        while (e - p >= 8) {
            const std::uint64_t other = load8(p) ^ 0x2020202020202020ULL;
            if (other != 0) return p + (std::countr_zero(other) >> 3);
            p += 8;
        }
    }
    while (p < e && *p == ' ') ++p;
    return p;
}

inline bool eightDigits(std::uint64_t w) {
    return ((w & 0xF0F0F0F0F0F0F0F0ULL) |
            (((w + 0x0606060606060606ULL) & 0xF0F0F0F0F0F0F0F0ULL) >> 4)) == 0x3333333333333333ULL;
}

// The value of eight ASCII digits, the first in the lowest byte.
inline std::uint64_t eightDigitValue(std::uint64_t w) {
    w -= 0x3030303030303030ULL;
    w = (w * 10) + (w >> 8);
    return (((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
            (((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
           32;
}

inline const char* digitRun(const char* p, const char* e, std::uint64_t& m) {
    if constexpr (kSwar) {
        if (e - p >= 8 && eightDigits(load8(p))) {
            m = m * 100000000ULL + eightDigitValue(load8(p));
            p += 8;
        }
    }
    while (p < e && static_cast<unsigned>(*p - '0') < 10) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

// [sign] digits [mark [digits]] from p on, up to the first byte that does
// not fit; returns where it stopped. No digit at all is for the caller to see.
inline const char* scanDecimal(const char* p, const char* e, DecimalMarks marks, DecimalScan& out) {
    if (p < e && (*p == '-' || *p == '+')) {
        out.negative = *p == '-';
        ++p;
    }
    std::uint64_t m = 0;  // wraps past 19 digits, which then go the long way
    const char* intBegin = p;
    p = digitRun(p, e, m);
    out.intDigits = std::string_view(intBegin, static_cast<std::size_t>(p - intBegin));
    if (p < e && marks.isMark(*p)) {
        ++p;
        const char* fracBegin = p;
        p = digitRun(p, e, m);
        out.fracDigits = std::string_view(fracBegin, static_cast<std::size_t>(p - fracBegin));
    }
    out.mantissa = m;
    return p;
}

// A whole field: blanks around the number and nothing else. False for a type
// mismatch.
inline bool scanField(std::string_view text, DecimalMarks marks, DecimalScan& out) {
    const char* p = text.data();
    const char* e = p + text.size();
    p = skipBlanks(p, e);
    while (e > p && e[-1] == ' ') --e;
    return scanDecimal(p, e, marks, out) == e && out.digits() != 0;
}

template <class T>
NumResult<T> inRange(bool negative, std::uint64_t magnitude) {
    constexpr auto maxPositive = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (negative) {
        if (magnitude > maxPositive + 1) return {T{}, NumError::Overflow};
        return {static_cast<T>(-static_cast<std::int64_t>(magnitude)), NumError::None};
    }
    if (magnitude > maxPositive) return {T{}, NumError::Overflow};
    return {static_cast<T>(magnitude), NumError::None};
}

// Exact decimal rounding of an exact scan, halves to even.
template <class T>
NumResult<T> roundShort(const DecimalScan& s) {
    std::uint64_t magnitude = s.mantissa;
    if (!s.fracDigits.empty()) {
        const std::uint64_t scale = kPow10[s.fracDigits.size()];
        const std::uint64_t rest = magnitude % scale;
        magnitude /= scale;
        const std::uint64_t half = scale / 2;
        if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
    }
    return inRange<T>(s.negative, magnitude);
}

// A real of a scan with at least one digit.
inline NumResult<double> realOf(const DecimalScan& s) {
    if (s.exact() && s.mantissa <= (std::uint64_t{1} << 53)) {
        // Mantissa and power of ten are both exact doubles, so the one
        // correctly rounded division gives the correctly rounded value.
        double value = static_cast<double>(s.mantissa) / kExactPowersOfTen[s.fracDigits.size()];
        if (s.negative) value = -value;
        return {value + 0.0, NumError::None};  // + 0.0 turns -0 into 0
    }
    return readRealLong(s);
}

template <class T>
inline NumResult<T> readInteger(std::string_view text, DecimalMarks marks) {
    DecimalScan s;
    if (!scanField(text, marks, s)) return {T{}, NumError::TypeMismatch};
    if (s.exact()) return roundShort<T>(s);
    return readIntegerLong<T>(s);
}

}  // namespace detail

inline NumResult<double> readReal(std::string_view text, DecimalMarks marks) {
    detail::DecimalScan s;
    if (!detail::scanField(text, marks, s)) return {0.0, NumError::TypeMismatch};
    return detail::realOf(s);
}

inline NumResult<std::int32_t> readInt32(std::string_view text, DecimalMarks marks) {
    return detail::readInteger<std::int32_t>(text, marks);
}

inline NumResult<std::int16_t> readInt16(std::string_view text, DecimalMarks marks) {
    return detail::readInteger<std::int16_t>(text, marks);
}

inline NumResult<double> readReal(std::string_view text, char decimalMark) {
    return readReal(text, DecimalMarks::only(decimalMark));
}

inline NumResult<std::int32_t> readInt32(std::string_view text, char decimalMark) {
    return readInt32(text, DecimalMarks::only(decimalMark));
}

inline NumResult<std::int16_t> readInt16(std::string_view text, char decimalMark) {
    return readInt16(text, DecimalMarks::only(decimalMark));
}

}  // namespace virelda
