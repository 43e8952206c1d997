/*
 * Reads the simulated ads' delay and failure switches through the host's lookup; an empty result
 * means success, and the first bad value ends the reading with its message.
 */
#include "hosts/session/settings.h"

#include <cmath>

#include "engine/platform/json_number.h"

namespace host {

namespace {

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const std::string& s) {
  // i moves over one part of the grammar after another. "01" stops after the 0 with i at 1 of 2,
  // so the final check refuses it.
  size_t i = 0;
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (i < s.size() && s[i] == '0')
    ++i;
  else if (!digits())
    return false;
  // The comma steps past the point before digits are looked for, so "2." fails.
  if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<std::string> SessionSettings::read(const Environment& env, SessionSettings& out) {
  // A missing lookup, an unset variable and an empty one all become "", which keeps the defaults.
  auto value = [&env](const char* name) -> std::string {
    const char* v = env ? env(name) : nullptr;
    return v ? std::string(v) : std::string();
  };
  if (const std::string d = value("JOSUE_ADS_DELAY"); !d.empty()) {
    // A number as JSON writes it ("2", "0.5", "1e2"), read exactly.
    double v = -1;
    // Text that fails either check becomes -1, so the range check below reports it too.
    if (!isJsonNumber(d) || !eng::json_number::parse(d, v)) v = -1;
    if (!std::isfinite(v) || v < 0 || v > 3600)
      return "JOSUE_ADS_DELAY \"" + d + "\" is not a number of seconds from 0 to 3600";
    out.ads.loadDelay = static_cast<float>(v);
  }
  if (const std::string f = value("JOSUE_ADS_FAIL"); !f.empty()) {
    if (f == "banner") {
      out.ads.failBannerLoads = true;
    } else if (f == "interstitial") {
      out.ads.failInterstitialLoads = true;
    } else if (f == "all") {
      out.ads.failBannerLoads = out.ads.failInterstitialLoads = true;
    } else {
      return "JOSUE_ADS_FAIL \"" + f + "\" is not banner, interstitial or all";
    }
  }
  return std::nullopt;
}

}  // namespace host
