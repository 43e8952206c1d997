#include "engine/platform/json_number.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng::json_number {

namespace {

// A non-negative integer of any size, 32 bits a word, least significant
// first, with no leading zero words.
class Big {
 public:
  Big() = default;
  explicit Big(uint64_t v) {
    while (v) {
      w_.push_back(static_cast<uint32_t>(v));
      v >>= 32;
    }
  }

  void mulSmall(uint32_t m) {
    if (m == 0) {
      w_.clear();
      return;
    }
    uint64_t carry = 0;
    for (uint32_t& x : w_) {
      const uint64_t t = static_cast<uint64_t>(x) * m + carry;
      x = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry) w_.push_back(static_cast<uint32_t>(carry));
  }
  void addSmall(uint32_t a) {
    uint64_t carry = a;
    for (size_t i = 0; carry && i < w_.size(); ++i) {
      const uint64_t t = static_cast<uint64_t>(w_[i]) + carry;
      w_[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry) w_.push_back(static_cast<uint32_t>(carry));
  }
  void mulPow5(int n) {
    for (; n >= 13; n -= 13) mulSmall(1220703125);  // 5^13
    static constexpr uint32_t kPow5[] = {1,     5,      25,      125,     625,      3125,     15625,
                                         78125, 390625, 1953125, 9765625, 48828125, 244140625};
    if (n > 0) mulSmall(kPow5[n]);
  }
  void mulPow10(int n) {
    mulPow5(n);
    shiftLeft(n);
  }
  void shiftLeft(int bits) {
    if (w_.empty() || bits <= 0) return;
    const size_t words = static_cast<size_t>(bits) / 32;
    const int rest = bits % 32;
    if (rest) {
      uint32_t carry = 0;
      for (uint32_t& x : w_) {
        const uint32_t next = x >> (32 - rest);
        x = (x << rest) | carry;
        carry = next;
      }
      if (carry) w_.push_back(carry);
    }
    w_.insert(w_.begin(), words, 0);
  }
  void add(const Big& b) {
    if (w_.size() < b.w_.size()) w_.resize(b.w_.size(), 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < w_.size(); ++i) {
      const uint64_t t = static_cast<uint64_t>(w_[i]) + (i < b.w_.size() ? b.w_[i] : 0) + carry;
      w_[i] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    if (carry) w_.push_back(static_cast<uint32_t>(carry));
  }
  // Requires *this >= b.
  void sub(const Big& b) {
    int64_t borrow = 0;
    for (size_t i = 0; i < w_.size(); ++i) {
      int64_t t = static_cast<int64_t>(w_[i]) - (i < b.w_.size() ? b.w_[i] : 0) - borrow;
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += int64_t{1} << 32;
      w_[i] = static_cast<uint32_t>(t);
    }
    while (!w_.empty() && w_.back() == 0) w_.pop_back();
  }
  friend int compare(const Big& a, const Big& b) {
    if (a.w_.size() != b.w_.size()) return a.w_.size() < b.w_.size() ? -1 : 1;
    for (size_t i = a.w_.size(); i-- > 0;)
      if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
    return 0;
  }
  friend Big operator+(Big a, const Big& b) {
    a.add(b);
    return a;
  }

 private:
  std::vector<uint32_t> w_;
};

// The same operations on one 128-bit word: what most doubles need, and far
// quicker than Big. The caller keeps every value below 2^124.
class Small {
 public:
  Small() = default;
  explicit Small(uint64_t v) : v_(v) {}
  void mulSmall(uint32_t m) { v_ *= m; }
  void mulPow10(int n) {
    while (n-- > 0) v_ *= 10;
  }
  void shiftLeft(int bits) { v_ <<= bits; }
  void add(const Small& b) { v_ += b.v_; }
  void sub(const Small& b) { v_ -= b.v_; }
  friend int compare(const Small& a, const Small& b) { return a.v_ < b.v_ ? -1 : a.v_ > b.v_ ? 1 : 0; }
  friend Small operator+(Small a, const Small& b) {
    a.add(b);
    return a;
  }

 private:
  __extension__ using Word = unsigned __int128;
  Word v_ = 0;
};

uint64_t bitsOf(double d) {
  uint64_t b = 0;
  std::memcpy(&b, &d, sizeof b);
  return b;
}
double fromBits(uint64_t b) {
  double d = 0;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

constexpr uint64_t kHidden = uint64_t{1} << 52;
constexpr int kMinExponent = -1074;  // of a subnormal's unit

// d = m * 2^e, with m the whole significand (hidden bit included).
void split(double d, uint64_t& m, int& e) {
  const uint64_t b = bitsOf(d) & ~(uint64_t{1} << 63);
  const auto biased = static_cast<int>(b >> 52);
  m = b & (kHidden - 1);
  if (biased == 0) {
    e = kMinExponent;
  } else {
    m |= kHidden;
    e = biased - 1075;
  }
}

void appendExponent(std::string& out, int e) {
  out += 'e';
  out += e < 0 ? '-' : '+';
  e = e < 0 ? -e : e;
  if (e >= 100) out += static_cast<char>('0' + e / 100);
  out += static_cast<char>('0' + e / 10 % 10);
  out += static_cast<char>('0' + e % 10);
}

// digits * 10^(point - digits.size()), written as JSON writes doubles:
// plainly while the point lies within 15 places left of the first digit
// and 3 zeros right of it, with an exponent otherwise.
std::string format(bool negative, const std::string& digits, int point) {
  std::string out = negative ? "-" : "";
  const int k = static_cast<int>(digits.size());
  if (k <= point && point <= 15) {
    out += digits;
    out.append(static_cast<size_t>(point - k), '0');
    out += ".0";
  } else if (0 < point && point <= 15) {
    out.append(digits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(digits, static_cast<size_t>(point));
  } else if (-4 < point && point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    appendExponent(out, point - 1);
  }
  return out;
}

// 10^i exactly, for i in 0..22.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The sign of D * 10^q - B * 2^b2, D's dropped digits (sticky) counting as
// a little more. d5 is D * 5^q when q >= 0, else D; p5 is 5^-q when q < 0.
int compareExact(const Big& d5, const Big& p5, int q, bool sticky, uint64_t b, int b2) {
  Big lhs = d5;
  Big rhs(b);
  if (q < 0) {
    // rhs * 5^-q, b taken 32 bits at a time.
    Big hi = p5;
    hi.mulSmall(static_cast<uint32_t>(b >> 32));
    hi.shiftLeft(32);
    Big lo = p5;
    lo.mulSmall(static_cast<uint32_t>(b));
    rhs = hi + lo;
  }
  const int shift = q - b2;
  if (shift > 0)
    lhs.shiftLeft(shift);
  else
    rhs.shiftLeft(-shift);
  const int c = compare(lhs, rhs);
  return c == 0 && sticky ? 1 : c;
}

template <class Num>
std::string digitsOf(uint64_t f, int e, bool lowerCloser, bool boundsRead, int& point) {
  // v = r / s; the halfway points are (r - mMinus) / s and (r + mPlus) / s.
  // Strictly inside them, or on them too when boundsRead.
  const int edge = boundsRead ? 0 : 1;
  Num r, s, mPlus, mMinus;
  if (e >= 0) {
    r = Num(f);
    r.shiftLeft(e + (lowerCloser ? 2 : 1));
    s = Num(lowerCloser ? 4 : 2);
    mPlus = Num(1);
    mPlus.shiftLeft(e + (lowerCloser ? 1 : 0));
    mMinus = Num(1);
    mMinus.shiftLeft(e);
  } else {
    r = Num(f * (lowerCloser ? 4 : 2));
    s = Num(1);
    s.shiftLeft((lowerCloser ? 2 : 1) - e);
    mPlus = Num(lowerCloser ? 2 : 1);
    mMinus = Num(1);
  }
  // k: the power of ten just above the upper halfway point, estimated from
  // the bit length and then put right.
  int bitLength = 0;
  for (uint64_t x = f; x; x >>= 1) ++bitLength;
  int k = static_cast<int>((bitLength - 1 + e) * 0.30102999566398114) + 1;
  if (k >= 0) {
    s.mulPow10(k);
  } else {
    r.mulPow10(-k);
    mPlus.mulPow10(-k);
    mMinus.mulPow10(-k);
  }
  while (compare(r + mPlus, s) >= edge) {
    s.mulSmall(10);
    ++k;
  }
  for (;;) {
    Num high = r + mPlus;
    high.mulSmall(10);
    if (compare(high, s) >= edge) break;
    r.mulSmall(10);
    mPlus.mulSmall(10);
    mMinus.mulSmall(10);
    --k;
  }
  std::string digits;
  for (;;) {
    r.mulSmall(10);
    mPlus.mulSmall(10);
    mMinus.mulSmall(10);
    int digit = 0;
    while (compare(r, s) >= 0) {
      r.sub(s);
      ++digit;
    }
    const bool low = compare(r, mMinus) < 1 - edge;
    const bool high = compare(r + mPlus, s) >= edge;
    if (!low && !high) {
      digits += static_cast<char>('0' + digit);
      continue;
    }
    if (low && high) {
      // The nearer of the two; on a tie the even digit.
      Num twice = r;
      twice.shiftLeft(1);
      const int c = compare(twice, s);
      if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
    } else if (high) {
      ++digit;
    }
    digits += static_cast<char>('0' + digit);
    break;
  }
  point = k;
  return digits;
}

}  // namespace

std::string text(double d) {
  const uint64_t bits = bitsOf(d);
  const bool negative = (bits >> 63) != 0;
  if ((bits & 0x7FF0000000000000) == 0x7FF0000000000000) return "null";
  if ((bits << 1) == 0) return negative ? "-0.0" : "0.0";
  uint64_t f = 0;
  int e = 0;
  split(d, f, e);
  int point = 0;
  const std::string digits = shortestDigits(f, e, f == kHidden && e > kMinExponent, false, point);
  return format(negative, digits, point);
}

std::string shortestDigits(uint64_t m, int e, bool lowerCloser, bool boundsRead, int& point) {
  // Within these exponents every number of the digit loop stays below
  // 2^124 (s is at most 2^62 * 10^16 there).
  if (e >= -60 && e <= 10) return digitsOf<Small>(m, e, lowerCloser, boundsRead, point);
  return digitsOf<Big>(m, e, lowerCloser, boundsRead, point);
}

bool parse(std::string_view number, double& out) {
  size_t i = 0;
  const bool negative = !number.empty() && number[0] == '-';
  if (negative) ++i;
  // The significant digits (at most kKept, the rest only noted as sticky)
  // and the power of ten of the last one kept.
  constexpr size_t kKept = 800;
  std::string digits;
  bool sticky = false;
  int64_t q = 0;
  bool fraction = false;
  for (; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if (fraction) --q;
    if (digits.empty() && c == '0') continue;
    if (digits.size() < kKept) {
      digits += c;
    } else {
      if (c != '0') sticky = true;
      ++q;
    }
  }
  if (i < number.size()) {  // the exponent
    ++i;
    bool minus = false;
    if (number[i] == '+' || number[i] == '-') minus = number[i++] == '-';
    int64_t x = 0;
    for (; i < number.size(); ++i) x = std::min<int64_t>(x * 10 + (number[i] - '0'), 100000000);
    q += minus ? -x : x;
  }
  const auto n = static_cast<int64_t>(digits.size());
  const double sign = negative ? -1.0 : 1.0;
  if (n == 0 || n + q < -330) {  // below half the least subnormal
    out = sign * 0.0;
    return true;
  }
  if (n + q > 310) return false;
  uint64_t lead = 0;
  const int64_t leadDigits = std::min<int64_t>(n, 19);
  for (int64_t j = 0; j < leadDigits; ++j)
    lead = lead * 10 + static_cast<uint64_t>(digits[static_cast<size_t>(j)] - '0');
  if (n <= 15 && !sticky && q >= -22 && q <= 22) {
    // Both exact as doubles: one correctly rounded operation.
    const double m = static_cast<double>(lead);
    out = sign * (q >= 0 ? m * kPow10[q] : m / kPow10[-q]);
    return true;
  }
  // A first guess within a few units in the last place, then put right by
  // exact comparison with the halfway points around it.
  double z = static_cast<double>(lead);
  for (int64_t p = q + (n - leadDigits); p != 0;) {
    const int64_t step = std::clamp<int64_t>(p, -22, 22);
    z = step > 0 ? z * kPow10[step] : z / kPow10[-step];
    p -= step;
  }
  constexpr double kMax = 1.7976931348623157e308;
  if (z > kMax) z = kMax;
  Big d5;
  for (const char c : digits) {
    d5.mulSmall(10);
    d5.addSmall(static_cast<uint32_t>(c - '0'));
  }
  Big p5(1);
  const int qi = static_cast<int>(q);
  if (qi >= 0)
    d5.mulPow5(qi);
  else
    p5.mulPow5(-qi);
  for (;;) {
    uint64_t m = 0;
    int e = 0;
    split(z, m, e);
    const int up = compareExact(d5, p5, qi, sticky, 2 * m + 1, e - 1);
    if (up > 0 || (up == 0 && (m & 1))) {
      if (z == kMax) return false;
      z = fromBits(bitsOf(z) + 1);
      continue;
    }
    if (z == 0) break;
    const bool binadeBottom = m == kHidden && e > kMinExponent;
    const int down = binadeBottom ? compareExact(d5, p5, qi, sticky, 4 * m - 1, e - 2)
                                  : compareExact(d5, p5, qi, sticky, 2 * m - 1, e - 1);
    if (down < 0 || (down == 0 && (m & 1))) {
      z = fromBits(bitsOf(z) - 1);
      continue;
    }
    break;
  }
  out = sign * z;
  return true;
}

}  // namespace eng::json_number
