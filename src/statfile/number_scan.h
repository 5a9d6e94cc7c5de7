// The fast path of number reading, inline because the readers call it for
// every numeric field of every line. Included by numbers.h only.
//
// One pass takes a short text apart: blanks, sign, and every digit before and
// after the decimal mark into one 64-bit mantissa. Up to 19 digits (every
// field of the file has at most 10 characters) that is exact; anything longer
// goes to the out-of-line path.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace virelda {
namespace detail {

NumResult<double> readRealLong(std::string_view text, char decimalMark);
// Defined for std::int32_t and std::int16_t in numbers.cpp.
template <class T>
NumResult<T> readIntegerLong(std::string_view text, char decimalMark);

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

struct ShortScan {
    std::uint64_t mantissa = 0;
    int fracDigits = 0;
    bool negative = false;
};

enum class ScanResult : std::uint8_t { Ok, TypeMismatch, TooLong };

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

inline ScanResult scanShort(std::string_view text, char decimalMark, ShortScan& out) {
    const char* p = text.data();
    const char* e = p + text.size();
    p = skipBlanks(p, e);
    while (e > p && e[-1] == ' ') --e;
    if (p < e && (*p == '-' || *p == '+')) {
        out.negative = *p == '-';
        ++p;
    }
    if (e - p > 20) return ScanResult::TooLong;
    std::uint64_t m = 0;
    const char* digitsBegin = p;
    p = digitRun(p, e, m);
    int digits = static_cast<int>(p - digitsBegin);
    if (p < e && *p == decimalMark) {
        ++p;
        const char* fracBegin = p;
        p = digitRun(p, e, m);
        out.fracDigits = static_cast<int>(p - fracBegin);
        digits += out.fracDigits;
    }
    if (p != e || digits == 0) return ScanResult::TypeMismatch;
    if (digits > 19) return ScanResult::TooLong;
    out.mantissa = m;
    return ScanResult::Ok;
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

// Exact decimal rounding of the short scan, halves to even.
template <class T>
NumResult<T> roundShort(const ShortScan& s) {
    std::uint64_t magnitude = s.mantissa;
    if (s.fracDigits > 0) {
        const std::uint64_t scale = kPow10[s.fracDigits];
        const std::uint64_t rest = magnitude % scale;
        magnitude /= scale;
        const std::uint64_t half = scale / 2;
        if (rest > half || (rest == half && (magnitude & 1) != 0)) ++magnitude;
    }
    return inRange<T>(s.negative, magnitude);
}

template <class T>
inline NumResult<T> readInteger(std::string_view text, char decimalMark) {
    ShortScan s;
    const ScanResult scan = scanShort(text, decimalMark, s);
    if (scan == ScanResult::Ok) return roundShort<T>(s);
    if (scan == ScanResult::TypeMismatch) return {T{}, NumError::TypeMismatch};
    return readIntegerLong<T>(text, decimalMark);
}

}  // namespace detail

inline NumResult<double> readReal(std::string_view text, char decimalMark) {
    detail::ShortScan s;
    const detail::ScanResult scan = detail::scanShort(text, decimalMark, s);
    if (scan == detail::ScanResult::TypeMismatch) return {0.0, NumError::TypeMismatch};
    if (scan == detail::ScanResult::Ok && s.mantissa <= (std::uint64_t{1} << 53)) {
        // Mantissa and power of ten are both exact doubles, so the one
        // correctly rounded division gives the correctly rounded value.
        double value = static_cast<double>(s.mantissa) / detail::kExactPowersOfTen[s.fracDigits];
        if (s.negative) value = -value;
        return {value + 0.0, NumError::None};  // + 0.0 turns -0 into 0
    }
    return detail::readRealLong(text, decimalMark);
}

inline NumResult<std::int32_t> readInt32(std::string_view text, char decimalMark) {
    return detail::readInteger<std::int32_t>(text, decimalMark);
}

inline NumResult<std::int16_t> readInt16(std::string_view text, char decimalMark) {
    return detail::readInteger<std::int16_t>(text, decimalMark);
}

}  // namespace virelda
