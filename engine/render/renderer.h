#pragma once
// Draws an engine's current page (and the surviving objects) into a
// framebuffer, in hierarchy order: page roots, then surviving roots, depth
// first, parents before children. The same code serves every host, so a
// screenshot taken headless is what a window shows.
//
// Damage: every draw keeps, per object, the pixels it can touch (its
// extent) and its clip. drawIfChanged() redraws only where something
// changed since the last draw into the same framebuffer: the old and new
// extents of every object whose paint or place changed (Object::paintedAt,
// movedAt; the children of one that moved), that appeared or went, whose
// clip changed, and the caret's label when the caret moved or blinked.
// Close rectangles are merged; each is cleared and drawn clipped, which
// gives the same bytes a whole draw gives there.
//
// Scrolling: a scroll view's content is drawn moved by less than half a
// pixel, so that its top lies on a whole row below the viewport's top
// (unmoved when it is there already, as at the top of a text), and its
// objects are placed from the content's top by their own positions, so
// that each keeps its fraction of a pixel to the bit (View). When the
// content moved, the pixels already drawn inside its viewport are moved by
// the whole rows it went, and only what the move cannot give is drawn: the band that
// comes into view, content objects whose pixels would not be the moved
// ones to the bit (a row whose glyphs round onto another row, a tint's
// soft edge at another fraction of a pixel, anything that changed), and
// whatever outside the content lies over or under the viewport (a
// scrollbar, a bar, an overlay) unless it is one flat colour there.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/framebuffer.h"
#include "engine/render/raster.h"
#include "engine/render/sprites.h"
#include "engine/render/text_painter.h"

namespace eng::render {

struct DrawOptions {
  float scale = 1;                   // device pixels per canvas unit
  bool caretVisible = true;          // the blink phase of the focused field's caret
  Rgba background{16, 16, 16, 255};  // under everything (always opaque)
  DrawTrace* trace = nullptr;        // told every drawing operation, when set
};

struct DrawStats {
  int objects = 0;       // objects drawn (once per damaged rectangle they reach)
  int images = 0;        // images and sprite renderers drawn
  int labels = 0;        // text and rich text labels drawn
  int glyphs = 0;        // glyph bitmaps blitted
  size_t markBytes = 0;  // bytes of text walked to place found-word marks
  int64_t pixels = 0;    // pixels redrawn: the damage's area, the frame's for a whole draw
  int rectangles = 0;    // damaged rectangles drawn (1 for a whole draw)
  int64_t moved = 0;     // pixels moved within a scroll view's viewport instead of drawn
  int kept = 0;          // objects of subtrees where nothing changed, taken as the last draw left them
  bool whole = false;    // the whole frame was drawn
};

class Renderer {
 public:
  // The framebuffer size for a canvas at a scale.
  static std::pair<int, int> frameSize(Vec2 canvas, float scale);

  // Draws the whole frame. The framebuffer is resized to frameSize() when it
  // differs. Uses the engine's fonts for glyphs (their cache grows).
  void draw(const Engine& engine, Framebuffer& fb, const DrawOptions& options);

  // Draws only what changed since this renderer's last draw into the same
  // framebuffer, which must hold nothing but that draw's pixels (a host
  // lays its overlays over a copy); the whole frame after a change of the
  // canvas, the page, the size, the scale or the background, or into
  // another framebuffer. Returns whether it drew: a frame in which nothing
  // changed costs no pixels.
  bool drawIfChanged(const Engine& engine, Framebuffer& fb, const DrawOptions& options);
  // Whether drawIfChanged would draw now (a host that lays its overlays
  // into the same framebuffer takes them off only then).
  bool wouldDraw(const Engine& engine, const Framebuffer& fb, const DrawOptions& options) const;
  // Where the next drawIfChanged may move pixels it drew before instead of
  // drawing them (the viewports of the scroll views at the last draw): all
  // it reads of the framebuffer.
  std::vector<IRect> movableAreas() const;

  const DrawStats& lastStats() const { return stats_; }
  // The rectangles of the frame the last draw changed (drawn or moved),
  // disjoint; the whole frame after a whole draw, none after a draw that
  // found nothing changed.
  const std::vector<IRect>& lastDamage() const { return damage_; }

 private:
  struct State {
    uint64_t version = 0;
    int width = 0, height = 0;
    float scale = 0;
    bool caret = false;
    const void* focused = nullptr;
    Rgba background;
    friend bool operator==(const State&, const State&) = default;
  };
  // What the last draw knew of an object, by its slot.
  struct Record {
    uint32_t generation = 0;
    uint32_t seen = 0;  // the draw that last visited it
    IRect clip;
    IRect extent;
    WorldRect world;  // the object's rect then, canvas units (rectOf)
    View view;        // and how it went to device pixels
    // Its subtree in that draw: the extents' bounds, where its visits lie
    // in the draw's list (depth first, so in one run), whether a scroll
    // view's content is in it.
    IRect subtree;
    uint32_t first = 0, count = 0;
    bool contents = false;
    // A sprite's extent before its clip (none has a label's): where a scroll
    // moves it by whole rows, its extent goes with it.
    bool spritesOnly = false;
    IRect whole;
  };
  // A scroll view's content: drawn within the viewport, on whole rows.
  struct Content {
    const Object* object = nullptr;
    IRect clip;
    float top = 0;           // the device row of its top edge (View::top)
    bool sameFrame = false;  // all but its height on the frame as at the last draw
  };
  // What places a content's objects in its coordinates (rectOf), besides
  // their own places: a content that kept all of it only moved up or down.
  struct ContentFrame {
    const Object* object = nullptr;
    SlotId id;
    float x = 0;  // its pivot's, world
    Vec2 size, pivot;
    Vec3 scale;
    bool same(const ContentFrame& o) const {
      return object == o.object && id.index == o.id.index && id.generation == o.id.generation && x == o.x &&
             size == o.size && pivot == o.pivot && scale == o.scale;
    }
  };
  // A scroll view's content moved by whole rows this frame.
  struct Scroll {
    const Object* content = nullptr;
    IRect clip;    // the viewport, device pixels
    int rows = 0;  // how far its pixels move down (up when < 0)
    // The content's extents in the viewport before and after, bounded, and
    // the part of the viewport across them that moves (moveRows).
    IRect inked, moved;
    bool seen = false;
    bool failed = false;  // not the frame it was taken for: drawn whole
  };
  enum class Layer { Beneath, Content, Above };
  State stateOf(const Engine& engine, const DrawOptions& options) const;
  void begin(const Engine& engine, Framebuffer& fb, const DrawOptions& options, Raster& raster);
  void finish(const State& now);
  // A rect of rectOf() in device pixels, its edges on the canvas's far edges on the frame's.
  FRect device(const WorldRect& wr) const;
  // The same through another view (a record's).
  FRect deviceAt(const WorldRect& wr, const View& view) const;
  // The object's rect in the coordinates of view_: its world rect, or
  // within a scroll view's content, with y from the content's top (View).
  WorldRect rectOf(const Object& o) const;
  // Enters the subtree of `o` when it is a scroll view's content; returns
  // what to restore.
  struct Outer {
    View view;
    const Object* content = nullptr;
    const Content* entered = nullptr;  // o's entry, when o is a content
  };
  Outer enter(const Object& o, IRect& clip);
  void leave(const Outer& outer);
  // Walks the tree: extents and clips now, and the damage since the last draw.
  // moved: the object or one above it moved since the last draw; placed:
  // its rect in view_'s coordinates may differ from its record's. Returns
  // the bounds of the subtree's extents.
  IRect survey(const Object& o, const IRect& parentClip, bool moved, bool placed);
  // Takes a subtree in which nothing changed as the last draw left it, in
  // one step; false when it cannot.
  bool keepSubtree(const Object& o, const Record& r, const IRect& clip);
  void surveyGone();
  // The scroll view whose content moved by whole rows, if any.
  Scroll findScroll(const IRect& all) const;
  // Damage of one object while a scroll moves the viewport's pixels.
  void scrollDamage(const Object& o, const WorldRect& rect, const Record& was, bool known, bool changed,
                    const IRect& clip, const IRect& extent);
  // Whether the object's pixels now are its last draw's moved by the
  // scroll's rows.
  bool movesWithScroll(const Object& o, const WorldRect& rect, const Record& was, const IRect& clip);
  // Whether the object paints one flat colour over the whole viewport.
  bool flatOver(const Object& o, const WorldRect& rect, const IRect& area) const;
  // The part of r within the viewport, where a move takes it.
  IRect movedPart(const IRect& r) const;
  // Damage that covers an old extent wherever its pixels are now.
  void addOld(const IRect& r);
  void moveRows(Framebuffer& fb) const;
  bool paintChanged(const Object& o) const;
  // whole, when given: the extent before the clip, or none if a label's
  // ink is in it (measured only within the clip).
  IRect extentOf(const Object& o, const WorldRect& rect, const IRect& clip, std::optional<IRect>* whole = nullptr);
  // Whether the object paints sprites alone, all moved by a scroll's whole
  // rows to the bit; then its extent is its last one moved (nothing else
  // about it changed).
  bool spritesMoved(const Object& o, const Record& r, const IRect& clip) const;
  void addDamage(const IRect& r);
  void mergeDamage();
  // Clears `area` of the frame to the background and draws every object
  // clipped to it.
  void drawArea(const IRect& area);
  void drawBand(const IRect& area);
  // The rows of a band of drawArea on a frame `width` pixels wide.
  static int bandRows(int width);
  void paint(const Object& o, const IRect& parentClip, const IRect& area);
  void drawObject(const Object& o, const WorldRect& rect);
  // The label a Text or RichText component draws; isField: the focused field's.
  Label labelOf(const Object& o, const WorldRect& rect, const Component& c, bool& isField) const;
  void drawLabel(const Object& o, const WorldRect& rect, const Component& c);
  float caretWidth(const Label& label) const;

  // Per-draw context.
  const Engine* engine_ = nullptr;
  Raster* raster_ = nullptr;
  View view_;
  const Object* content_ = nullptr;  // the scroll view's content view_ is inside of
  struct Edge {
    float x = 0, y = 0;    // the canvas's right and bottom edges, device pixels
    float dx = 0, dy = 0;  // the frame's edges less those
  } edge_;
  DrawOptions options_;
  std::vector<Content> contents_;  // a few: found by looking at each
  std::vector<ContentFrame> frames_, lastFrames_;
  uint64_t since_ = 0;  // changes after this version are damage
  const Object* focusLabel_ = nullptr;
  bool focusChanged_ = false;  // the caret's label, place or phase changed
  bool collecting_ = false;    // the survey gathers damage
  bool keeping_ = false;       // unchanged subtrees may be kept whole (keepSubtree)
  int entered_ = 0;            // contents the survey entered so far
  // The contents of the last draw (keepSubtree holds while they stay).
  std::vector<std::pair<SlotId, IRect>> lastClips_, clips_;
  Scroll scroll_;
  Layer layer_ = Layer::Beneath;

  std::vector<Record> records_;  // by object slot index
  std::vector<SlotId> visited_;  // the slots the last draw visited
  std::vector<SlotId> visiting_;
  uint32_t serial_ = 0;  // draws so far
  std::vector<IRect> damage_;
  SlotId lastFocusLabel_;
  const Engine* lastEngine_ = nullptr;
  const uint8_t* lastPixels_ = nullptr;

  TextPainter text_;
  SpritePainter sprites_;
  DrawStats stats_;
  State last_;
  bool drawn_ = false;
};

}  // namespace eng::render
