#pragma once
// What the home page's credit line says of a translation: its name and,
// where the translation asks for one to be said, its licence.
#include <string>
#include <string_view>

namespace app {

// The licence named beside the translation, or nothing.
inline std::string_view licenceOf(std::string_view version) {
  if (version == "ALM1911") return "domínio público";
  return {};
}

inline std::string creditLine(std::string_view version, const std::string& name) {
  const std::string_view licence = licenceOf(version);
  return licence.empty() ? name : name + " (" + std::string(licence) + ")";
}

}  // namespace app
