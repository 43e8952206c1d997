#pragma once
// The shape of the app's canvas on a screen: 800 units wide and as tall as
// the screen's aspect makes it, from the 800 x 1280 the pages were drawn
// for up to a 21:9 phone, so a phone shows the pages edge to edge. A screen
// wider than 800 x 1280 gets that canvas centred with bars at its sides; one
// taller than 21:9 gets the tallest canvas centred with bars above and
// below. Every host with a window (desktop, web) asks here, so they agree.
#include "engine/core/types.h"

namespace host {

constexpr float kCanvasWidth = 800;
constexpr float kMinCanvasHeight = 1280;  // the pages' own shape (aspect 1.6)
constexpr float kMaxCanvasHeight = 1867;  // a 21:9 phone
// A reading page on a screen wider than tall gets a canvas as wide as the
// screen's shape at the pages' own height, up to a 21:9 phone on its side.
constexpr float kMaxWideCanvasWidth = 2987;

struct Shape {
  eng::Vec2 canvas{kCanvasWidth, kMinCanvasHeight};
  float scale = 1;                 // screen pixels per canvas unit
  int x = 0, y = 0;                // the frame's top-left corner on the screen
  int width = 800, height = 1280;  // the frame in screen pixels
};

// The canvas and its place for a screen of width x height pixels. With
// `wide` (the page shown reads across the whole screen), a screen wider than
// tall gets a wide canvas 1280 tall instead of the centred column.
Shape shapeFor(int width, int height, bool wide = false);

// A screen pixel (origin top left, y down) to canvas units (origin bottom
// left, y up).
eng::Vec2 toCanvas(const Shape& shape, float x, float y);

// Parses "800x1733" (the headless host's option): 800 wide, 1280 to 1867 tall.
bool parseCanvas(const char* text, eng::Vec2& out);

}  // namespace host
