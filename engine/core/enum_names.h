/*
 * Both directions of the mapping scan the same constexpr tables, so one row serves reading and
 * writing alike. Going from value to name, a miss comes back as an empty view; going from name to
 * value, it comes back as nullopt. The parsing wrapper turns that nullopt into an exception for
 * callers that cannot go on without a value.
 */
#pragma once
// The names page designs give the engine's enumerations, one table each,
// read by the page loader and written by the headless dump.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/components.h"
#include "engine/text/fonts.h"

namespace eng {

template <class E>
struct Named {
  E value;
  // A view, not a copy: the rows below point at string literals, which live as long as the
  // program.
  std::string_view name;
};

// Lookups compare the fields, never the position, so rows may be reordered freely.
inline constexpr Named<Align> kAlignNames[] = {
    {Align::UpperLeft, "upperLeft"},   {Align::UpperCenter, "upperCenter"},   {Align::UpperRight, "upperRight"},
    {Align::MiddleLeft, "middleLeft"}, {Align::MiddleCenter, "middleCenter"}, {Align::MiddleRight, "middleRight"},
    {Align::LowerLeft, "lowerLeft"},   {Align::LowerCenter, "lowerCenter"},   {Align::LowerRight, "lowerRight"},
};

inline constexpr Named<ScrollDirection> kScrollDirectionNames[] = {
    {ScrollDirection::LeftToRight, "leftToRight"},
    {ScrollDirection::RightToLeft, "rightToLeft"},
    {ScrollDirection::BottomToTop, "bottomToTop"},
    {ScrollDirection::TopToBottom, "topToBottom"},
};

inline constexpr Named<MovementType> kMovementTypeNames[] = {
    {MovementType::Unrestricted, "unrestricted"},
    {MovementType::Elastic, "elastic"},
    {MovementType::Clamped, "clamped"},
};

inline constexpr Named<text::Style> kFontStyleNames[] = {
    {text::Style::Normal, "normal"},
    {text::Style::Bold, "bold"},
    {text::Style::Italic, "italic"},
    {text::Style::BoldItalic, "boldItalic"},
};

inline constexpr Named<Overflow> kOverflowNames[] = {
    {Overflow::Truncate, "truncate"},
    {Overflow::Overflow, "overflow"},
};

// A spelling need not follow its enumerator: "preferred" stands for PreferredSize, so renaming an
// enumerator leaves designs valid.
inline constexpr Named<FitMode> kFitModeNames[] = {
    {FitMode::Unconstrained, "unconstrained"},
    {FitMode::PreferredSize, "preferred"},
};

template <class E, size_t N>
constexpr std::string_view nameOf(const Named<E> (&table)[N], E value) {
  for (const Named<E>& n : table)
    if (n.value == value) return n.name;
  // Reached by a value without a row, so a new enumerator needs one here to be written by name.
  return {};
}

template <class E, size_t N>
constexpr std::optional<E> valueNamed(const Named<E> (&table)[N], std::string_view name) {
  // The match is exact, case included: "Clamped" does not find "clamped".
  for (const Named<E>& n : table)
    if (n.name == name) return n.value;
  return std::nullopt;
}

// The value of a design's name; throws std::runtime_error
// "<where>: unknown <what> "<name>"" for a name the table lacks.
template <class E, size_t N>
E parseNamed(const Named<E> (&table)[N], const std::string& name, const char* what, const std::string& where) {
  if (const std::optional<E> v = valueNamed(table, name)) return *v;
  throw std::runtime_error(where + ": unknown " + what + " \"" + name + "\"");
}

}  // namespace eng
