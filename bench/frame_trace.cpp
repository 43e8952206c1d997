/*
 * Captures one frame's draw calls as a list of FrameOps and replays that list through cairo and
 * pango, so the same picture can be timed in both. FrameRecorder's overrides append to `ops` in
 * call order, which is also the paint order. CairoFrame's constructor turns the list into mask
 * surfaces and text layouts once, and each `draw()` then only paints them. The replay keeps
 * pointers into the caller's list, so that list must outlive the CairoFrame and must not be
 * resized meanwhile.
 */
#include "bench/frame_trace.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#ifdef JOSUE_HAVE_CAIRO
#include <cairo.h>
#include <pango/pangocairo.h>
#endif

namespace bench {

using eng::render::FRect;
using eng::render::IRect;
using eng::render::Rgba;
using eng::render::RoundRectStyle;

void FrameRecorder::clear(Rgba c) {
  FrameOp op(FrameOp::Kind::Clear);
  op.color = c;
  ops.push_back(std::move(op));
}

void FrameRecorder::roundRect(const FRect& r, const RoundRectStyle& style, Rgba c, const IRect& clip) {
  FrameOp op(FrameOp::Kind::RoundRect);
  op.rect = r;
  op.style = style;
  op.color = c;
  op.clip = clip;
  ops.push_back(std::move(op));
}

void FrameRecorder::mask(const uint8_t* coverage, int width, int height, int pitch, int x, int y, Rgba c,
                         const IRect& clip) {
  FrameOp op(FrameOp::Kind::Mask);
  op.mask.width = width;
  op.mask.height = height;
  // Rows are packed without padding, so `pitch` need not be stored. With width 10 and pitch 16,
  // row 2 is read from offset 32 and lands at offset 20.
  for (int row = 0; row < height; ++row)
    op.mask.coverage.insert(op.mask.coverage.end(), coverage + static_cast<size_t>(row) * static_cast<size_t>(pitch),
                            coverage + static_cast<size_t>(row) * static_cast<size_t>(pitch) + width);
  op.x = x;
  op.y = y;
  op.color = c;
  op.clip = clip;
  ops.push_back(std::move(op));
}

void FrameRecorder::textLine(eng::text::FaceId face, float pixelSize, std::string_view utf8, float x, float baseline,
                             Rgba c, const IRect& clip) {
  FrameOp op(FrameOp::Kind::TextLine);
  // The path is looked up now, so a replay needs only the op and not the Fonts object.
  op.fontFile = fonts_.filePath(face);
  op.pixelSize = pixelSize;
  op.text.assign(utf8);
  op.penX = x;
  op.baseline = baseline;
  op.color = c;
  op.clip = clip;
  ops.push_back(std::move(op));
}

int FrameRecorder::count(FrameOp::Kind k) const {
  return static_cast<int>(std::count_if(ops.begin(), ops.end(), [k](const FrameOp& o) { return o.kind == k; }));
}

#ifdef JOSUE_HAVE_CAIRO

namespace {

void setColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

void roundedPath(cairo_t* cr, double x0, double y0, double x1, double y1, double r) {
  // Also catches a zero or negative radius, for which the arcs below would make no sense.
  if (r < 0.5) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  constexpr double kPi = 3.14159265358979323846;
  // A text op leaves its pen position as the current point; without a new sub-path the first arc
  // would be joined to it by a stray line.
  cairo_new_sub_path(cr);
  // The arcs run from the top right corner round to the top left; cairo joins each to the next
  // with a straight side, and closing the path adds the top one.
  cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
  cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// "DejaVuSerif-BoldItalic.ttf" -> family "DejaVu Serif", bold, italic.
PangoFontDescription* describe(const std::string& file, float pixelSize) {
  std::string stem = std::filesystem::path(file).stem().string();
  std::string styles;
  if (const size_t dash = stem.find('-'); dash != std::string::npos) {
    styles = stem.substr(dash + 1);
    stem.resize(dash);
  }
  std::string family;
  for (char ch : stem) {
    if (!family.empty() && ch >= 'A' && ch <= 'Z' && family.back() != ' ') family += ' ';
    family += ch;
  }
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  // The style part is searched for words, so "BoldItalic" sets both weight and slant; a name
  // without a dash keeps pango's defaults.
  if (styles.find("Bold") != std::string::npos) pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
  if (styles.find("Italic") != std::string::npos) pango_font_description_set_style(d, PANGO_STYLE_ITALIC);
  if (styles.find("Oblique") != std::string::npos) pango_font_description_set_style(d, PANGO_STYLE_OBLIQUE);
  // An absolute size is in device units, so the font resolution does not scale it as it would a
  // point size.
  pango_font_description_set_absolute_size(d, pixelSize * PANGO_SCALE);
  return d;
}

}  // namespace

struct CairoFrame::Impl {
  struct Op {
    // Borrowed from the vector given to the constructor; `mask` and `layout` below are owned and
    // released in ~CairoFrame.
    const FrameOp* src;
    cairo_surface_t* mask = nullptr;
    PangoLayout* layout = nullptr;
    // Pixels from the layout's top to its first baseline.
    double baselineOffset = 0;
  };
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::vector<Op> ops;
  int width = 0, height = 0;
  bool plainShadows = false;

  // A soft-edged rounded box: coverage falls linearly across `feather`
  // centred on the edge, as our raster draws it. Solid middle, four side
  // bands as linear gradients, four corners as radial gradients.
  void softBox(const FrameOp& o) {
    const FRect& r = o.rect;
    const double f = o.style.feather, half = f / 2;
    const double hx = r.width() / 2, hy = r.height() / 2;
    // Limited to half the shorter side, so the inner rectangle between the corner centres never
    // gets a negative size.
    const double rad = std::clamp(static_cast<double>(o.style.radius), 0.0, std::min(hx, hy));
    const double ix0 = r.x0 + rad, ix1 = r.x1 - rad, iy0 = r.y0 + rad, iy1 = r.y1 - rad;
    const Rgba c = o.color;
    auto gradient = [&](cairo_pattern_t* p) {
      // Both stops share one RGB, so only the alpha falls along the gradient.
      cairo_pattern_add_color_stop_rgba(p, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
      cairo_pattern_add_color_stop_rgba(p, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
      cairo_set_source(cr, p);
      cairo_fill(cr);
      // The context holds its own reference to the source, so this one can be dropped.
      cairo_pattern_destroy(p);
    };
    // The solid middle (the rounded corners' radius exceeds half the feather
    // for every shadow of the app's designs).
    setColor(cr, c);
    // Five abutting rectangles form a cross that stops `half` inside each edge; the corner squares
    // are left to the radial gradients.
    cairo_rectangle(cr, ix0, iy0, ix1 - ix0, iy1 - iy0);
    cairo_rectangle(cr, ix0, r.y0 + half, ix1 - ix0, rad - half);
    cairo_rectangle(cr, ix0, iy1, ix1 - ix0, rad - half);
    cairo_rectangle(cr, r.x0 + half, iy0, rad - half, iy1 - iy0);
    cairo_rectangle(cr, ix1, iy0, rad - half, iy1 - iy0);
    cairo_fill(cr);
    // Side bands.
    struct Band {
      double x0, y0, x1, y1, gx0, gy0, gx1, gy1;
    };
    // Each gradient starts on the inner side and ends on the outer. For a top edge at y = 100 and
    // feather 8, the band spans 96 to 104: full colour at 104, half at 100, none at 96.
    const Band bands[] = {
        {ix0, r.y0 - half, ix1, r.y0 + half, 0, r.y0 + half, 0, r.y0 - half},
        {ix0, r.y1 - half, ix1, r.y1 + half, 0, r.y1 - half, 0, r.y1 + half},
        {r.x0 - half, iy0, r.x0 + half, iy1, r.x0 + half, 0, r.x0 - half, 0},
        {r.x1 - half, iy0, r.x1 + half, iy1, r.x1 - half, 0, r.x1 + half, 0},
    };
    for (const Band& b : bands) {
      cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
      gradient(cairo_pattern_create_linear(b.gx0, b.gy0, b.gx1, b.gy1));
    }
    // Corners.
    const double corners[4][4] = {{ix0, iy0, -1, -1}, {ix1, iy0, 1, -1}, {ix0, iy1, -1, 1}, {ix1, iy1, 1, 1}};
    for (const auto& k : corners) {
      const double ext = rad + half;
      cairo_rectangle(cr, k[2] < 0 ? k[0] - ext : k[0], k[3] < 0 ? k[1] - ext : k[1], ext, ext);
      // With radius 20 and feather 8, colour is full out to 16 from the corner's centre, half at
      // 20 and gone at 24, which meets the side bands without a step.
      gradient(cairo_pattern_create_radial(k[0], k[1], std::max(0.0, rad - half), k[0], k[1], rad + half));
    }
  }

  void draw() {
    for (const Op& op : ops) {
      const FrameOp& o = *op.src;
      // Handled before the clip test, because a recorded clear carries only the default clip.
      // SOURCE replaces the old pixels instead of blending, and OVER must be back for the ops that
      // follow.
      if (o.kind == FrameOp::Kind::Clear) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        setColor(cr, o.color);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        continue;
      }
      // A clip equal to the whole frame changes nothing, so the save, clip and restore are spared.
      const bool clipped = !(o.clip == IRect{0, 0, width, height});
      if (clipped) {
        cairo_save(cr);
        cairo_rectangle(cr, o.clip.x0, o.clip.y0, o.clip.x1 - o.clip.x0, o.clip.y1 - o.clip.y0);
        cairo_clip(cr);
      }
      switch (o.kind) {
        case FrameOp::Kind::RoundRect: {
          const FRect& r = o.rect;
          // A feather of 1 or less is left to cairo's own anti-aliasing; Plain sends the wider
          // ones there too.
          if (o.style.feather > 1 && !plainShadows) {
            softBox(o);
          } else if (o.style.stroke > 0) {
            const double w = o.style.stroke;
            setColor(cr, o.color);
            // Cairo centres a stroke on its path, so the path is inset by half the width. A stroke
            // of 4 on a box from 0 to 100 follows 2 to 98 and paints 0 to 4 at the left; radius 10
            // becomes 8, keeping the outer curve at 10.
            roundedPath(cr, r.x0 + w / 2, r.y0 + w / 2, r.x1 - w / 2, r.y1 - w / 2,
                        std::max(0.0, o.style.radius - w / 2));
            cairo_set_line_width(cr, w);
            cairo_stroke(cr);
          } else {
            setColor(cr, o.color);
            // An oversized radius gives a pill: a 100 by 40 box uses at most 20.
            roundedPath(cr, r.x0, r.y0, r.x1, r.y1,
                        std::min({static_cast<double>(o.style.radius), r.width() / 2.0, r.height() / 2.0}));
            cairo_fill(cr);
          }
          break;
        }
        case FrameOp::Kind::Mask:
          setColor(cr, o.color);
          cairo_mask_surface(cr, op.mask, o.x, o.y);
          break;
        case FrameOp::Kind::TextLine:
          setColor(cr, o.color);
          // Pango places a layout by its top, while the op records the baseline: baseline 50 with
          // offset 18 puts the top at 32.
          cairo_move_to(cr, o.penX, o.baseline - op.baselineOffset);
          pango_cairo_show_layout(cr, op.layout);
          break;
        case FrameOp::Kind::Clear: break;
      }
      if (clipped) cairo_restore(cr);
    }
    // Finishes pending drawing, so its cost falls within this call.
    cairo_surface_flush(surface);
  }
};

CairoFrame::CairoFrame(const std::vector<FrameOp>& ops, int width, int height, Shadows shadows) : impl_(new Impl) {
  Impl& m = *impl_;
  m.plainShadows = shadows == Shadows::Plain;
  m.width = width;
  m.height = height;
  // RGB24: the frame is opaque, and it is the format cairo composites
  // fastest into.
  m.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  m.cr = cairo_create(m.surface);
  for (const FrameOp& o : ops) {
    Impl::Op op{&o};
    if (o.kind == FrameOp::Kind::Mask) {
      op.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, o.mask.width, o.mask.height);
      // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
      // afterwards.
      cairo_surface_flush(op.mask);
      unsigned char* dst = cairo_image_surface_get_data(op.mask);
      const int stride = cairo_image_surface_get_stride(op.mask);
      // Copied row by row because cairo pads rows to its own stride: 10 bytes of coverage may sit
      // in a row of 12.
      for (int y = 0; y < o.mask.height; ++y)
        std::copy_n(o.mask.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(o.mask.width), o.mask.width,
                    dst + static_cast<size_t>(y) * static_cast<size_t>(stride));
      cairo_surface_mark_dirty(op.mask);
    } else if (o.kind == FrameOp::Kind::TextLine) {
      op.layout = pango_cairo_create_layout(m.cr);
      PangoFontDescription* d = describe(o.fontFile, o.pixelSize);
      pango_layout_set_font_description(op.layout, d);
      // The layout keeps its own copy of the description.
      pango_font_description_free(d);
      pango_layout_set_text(op.layout, o.text.data(), static_cast<int>(o.text.size()));
      op.baselineOffset = pango_layout_get_baseline(op.layout) / static_cast<double>(PANGO_SCALE);
      // Counts glyphs over the runs of the first line; no layout width is set, so long text does
      // not wrap onto others.
      if (PangoLayoutLine* line = pango_layout_get_line_readonly(op.layout, 0))
        for (GSList* run = line->runs; run; run = run->next)
          glyphs_ += static_cast<PangoGlyphItem*>(run->data)->glyphs->num_glyphs;
    }
    m.ops.push_back(op);
  }
}

CairoFrame::~CairoFrame() {
  for (Impl::Op& op : impl_->ops) {
    // An op holds a mask, a layout or neither, hence the null checks.
    if (op.mask) cairo_surface_destroy(op.mask);
    if (op.layout) g_object_unref(op.layout);
  }
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
  delete impl_;
}

void CairoFrame::draw() { impl_->draw(); }

// Saves what the last `draw()` left in the surface, so call that first; any cairo error, such as a
// path that cannot be written, returns false.
bool CairoFrame::writePng(const std::string& path) const {
  return cairo_surface_write_to_png(impl_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

#endif

}  // namespace bench
