// The web app's entry points: the page's shell (site/js) calls these.
// Strings come and go as UTF-8 in the module's memory.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/web/web_host.h"

namespace {

std::unique_ptr<web::WebHost> theHost;
std::string answer;  // the last string handed to the shell; lives until the next

const char* hand(std::string s) {
  answer = std::move(s);
  return answer.c_str();
}

}  // namespace

extern "C" {

// Makes the host for a page; returns null, or the start-up failure to show.
// settings: "NAME=value" lines, the session's variables from the page's URL.
// The app then starts in stages, one a task (josue_start_next).
EMSCRIPTEN_KEEPALIVE const char* josue_start(const char* page, const char* settings) {
  // The fonts are packed beside the content (the site's data file).
  setenv("JOSUE_FONTS", "/fonts", 1);
  std::map<std::string, std::string> vars;
  for (std::string_view rest = settings ? settings : ""; !rest.empty();) {
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
    if (const size_t eq = line.find('='); eq != std::string_view::npos)
      vars[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
  }
  auto env = [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
  try {
    theHost = std::make_unique<web::WebHost>(page && *page ? page : app::App::kFirstPage, env);
    return nullptr;
  } catch (const std::exception& e) {
    return hand(e.what());
  }
}

// The name of the start's next stage ("texts", "engine", "designs",
// "page"); empty once the app runs.
EMSCRIPTEN_KEEPALIVE const char* josue_start_stage() { return hand(std::string(theHost->nextStage())); }

// Runs that stage: null while more remain, "" once the app runs, else the
// start-up failure to show.
EMSCRIPTEN_KEEPALIVE const char* josue_start_next() {
  try {
    return theHost->startNext() ? nullptr : "";
  } catch (const std::exception& e) {
    return hand(e.what());
  }
}

EMSCRIPTEN_KEEPALIVE void josue_resize(int width, int height) { theHost->resize(width, height); }

// kind: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void josue_pointer(int kind, float x, float y) {
  theHost->pointer(static_cast<eng::PointerEvent::Kind>(kind), x, y);
}

EMSCRIPTEN_KEEPALIVE void josue_wheel(float notches, float x, float y) { theHost->wheel(notches, x, y); }
// A second finger down (0), moving (1) or up (2) while the first is down.
EMSCRIPTEN_KEEPALIVE void josue_second_finger(int kind, float x, float y) {
  theHost->secondFinger(static_cast<eng::PointerEvent::Kind>(kind), x, y);
}
// Steps larger (negative smaller), or back to the usual size.
EMSCRIPTEN_KEEPALIVE void josue_zoom(float steps, int reset) { theHost->zoom(steps, reset != 0); }
EMSCRIPTEN_KEEPALIVE void josue_system_look(int dark, int reducedMotion) {
  theHost->systemLook(dark != 0, reducedMotion != 0);
}
// The browser's text size over its usual 16 CSS pixels (its font-size
// setting): the reader's text follows it.
EMSCRIPTEN_KEEPALIVE void josue_text_scale(double scale) { theHost->textScale(static_cast<float>(scale)); }

// The engine's keys by their number in eng::Key (site/js/shell.js keeps the same list).
EMSCRIPTEN_KEEPALIVE void josue_key(int k) {
  if (k >= 0 && k <= static_cast<int>(eng::Key::Enter)) theHost->key(static_cast<eng::Key>(k));
}
EMSCRIPTEN_KEEPALIVE void josue_type(const char* utf8) { theHost->typed(utf8); }
EMSCRIPTEN_KEEPALIVE void josue_field_text(const char* utf8) { theHost->fieldText(utf8); }
EMSCRIPTEN_KEEPALIVE void josue_blur() { theHost->blurField(); }
EMSCRIPTEN_KEEPALIVE void josue_enter() { theHost->enter(); }
EMSCRIPTEN_KEEPALIVE void josue_translation_arrived(const char* version, const char* problem) {
  theHost->translationArrived(version, problem ? problem : "");
}
// A translation's Daniel and Ecclesiastes are in place (problem null) or
// could not be fetched.
EMSCRIPTEN_KEEPALIVE void josue_books_arrived(const char* version, const char* problem) {
  theHost->booksArrived(version, problem ? problem : "");
}
// A translation's Joshua is in place (problem null) or could not be fetched.
EMSCRIPTEN_KEEPALIVE void josue_joshua_arrived(const char* version, const char* problem) {
  theHost->joshuaArrived(version, problem ? problem : "");
}
// The page designs served apart are in /pages (problem null) or could not
// be fetched.
EMSCRIPTEN_KEEPALIVE void josue_designs_arrived(const char* problem) {
  theHost->designsArrived(problem ? problem : "");
}
// The faces the first frame does not draw are in /fonts (problem null) or
// could not be fetched.
EMSCRIPTEN_KEEPALIVE void josue_faces_arrived(const char* problem) { theHost->facesArrived(problem ? problem : ""); }
// A font family's faces are in /fonts (problem null) or could not be fetched.
EMSCRIPTEN_KEEPALIVE void josue_font_arrived(const char* family, const char* problem) {
  theHost->fontArrived(family, problem ? problem : "");
}
// The service worker's answer to keeping every translation: empty when all
// are kept, else what failed.
EMSCRIPTEN_KEEPALIVE void josue_offline_kept(const char* problem) { theHost->offlineKept(problem ? problem : ""); }
// The browser's voice: kind 0 start, 1 word (bytes [begin, end) of the
// utterance's text), 2 end, 3 failed (problem says why).
EMSCRIPTEN_KEEPALIVE void josue_speech_event(int kind, int id, int begin, int end, const char* problem) {
  if (kind < 0 || kind > static_cast<int>(eng::SpeechEvent::Kind::Failed)) return;
  eng::SpeechEvent ev;
  ev.kind = static_cast<eng::SpeechEvent::Kind>(kind);
  ev.id = id;
  const int from = std::max(begin, 0);
  ev.begin = static_cast<uint32_t>(from);
  ev.end = static_cast<uint32_t>(std::max(end, from));
  ev.problem = problem ? problem : "";
  theHost->speechEvent(ev);
}
EMSCRIPTEN_KEEPALIVE void josue_speech_problem(const char* problem) { theHost->speechProblem(problem ? problem : ""); }
// The annotation store: kind is a StoreReport kind (0 not saved, 1 saved
// again, 2 damaged, 3 another problem); json the database another tab
// changed, as the page read it.
EMSCRIPTEN_KEEPALIVE void josue_annotations_report(int kind, const char* detail) {
  theHost->annotationsReport(kind, detail ? detail : "");
}
EMSCRIPTEN_KEEPALIVE void josue_annotations_changed(const char* json) { theHost->annotationsChanged(json ? json : ""); }
// The file the reader chose (site/js/files.js): its bytes, or a size of -1
// for one that could not be read.
EMSCRIPTEN_KEEPALIVE void josue_file_chosen(const char* bytes, int size) {
  eng::ChosenFile file;
  file.unreadable = size < 0;
  if (bytes && size > 0) file.bytes.assign(bytes, static_cast<size_t>(size));
  theHost->fileChosen(std::move(file));
}
EMSCRIPTEN_KEEPALIVE int josue_click(const char* name) { return theHost->click(name) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void josue_stroke(float x0, float y0, float x1, float y1) { theHost->stroke(x0, y0, x1, y1); }
EMSCRIPTEN_KEEPALIVE int josue_focus_field(const char* name) { return theHost->focusField(name) ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void josue_field_caret(int characters) { theHost->fieldCaret(characters); }
// The first scroll view's offset in canvas units; NaN when the page has none.
EMSCRIPTEN_KEEPALIVE double josue_scroll_top() {
  const auto top = theHost->scrollTop();
  return top ? *top : std::nan("");
}
EMSCRIPTEN_KEEPALIVE void josue_scroll_to(double top) { theHost->scrollTo(static_cast<float>(top)); }

// The first frame made ahead of the step that shows it (its own task).
EMSCRIPTEN_KEEPALIVE void josue_prepare_first_frame(double now) { theHost->prepareFirstFrame(now); }

// A frame that fails ends the app; the page shows why (josue_failure), as
// it shows a failed start.
EMSCRIPTEN_KEEPALIVE int josue_step(double now) { return theHost->guardedStep(now); }
EMSCRIPTEN_KEEPALIVE const char* josue_failure() { return theHost->failure().c_str(); }
EMSCRIPTEN_KEEPALIVE int josue_idle_delay() { return theHost->idleDelayMs(); }
// The canvas's width in units (800, or more for a reading page on a wide
// screen): the frame's pixels per unit are the frame's width over it.
EMSCRIPTEN_KEEPALIVE float josue_canvas_width() { return theHost->canvasWidth(); }
// 1 while a reading page is shown and the reader wants the screen kept on.
EMSCRIPTEN_KEEPALIVE int josue_keep_screen_on() { return theHost->keepScreenOn() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const uint8_t* josue_frame_pixels() { return theHost->frame().data(); }
// What changed in the frame, the part to put on the canvas: a count of
// rectangles, and x, y, width, height of each one after another.
EMSCRIPTEN_KEEPALIVE int josue_frame_changes() { return static_cast<int>(theHost->changedRects().size() / 4); }
EMSCRIPTEN_KEEPALIVE const int* josue_frame_changed() { return theHost->changedRects().data(); }
EMSCRIPTEN_KEEPALIVE int josue_frame_width() { return theHost->frame().width(); }
EMSCRIPTEN_KEEPALIVE int josue_frame_height() { return theHost->frame().height(); }
EMSCRIPTEN_KEEPALIVE int josue_frame_x() { return theHost->frameX(); }
EMSCRIPTEN_KEEPALIVE int josue_frame_y() { return theHost->frameY(); }
// The surround colour as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE int josue_surround() {
  const eng::render::Rgba c = theHost->surround();
  return (c.r << 16) | (c.g << 8) | c.b;
}

EMSCRIPTEN_KEEPALIVE const char* josue_focus() { return hand(theHost->focus()); }
EMSCRIPTEN_KEEPALIVE const char* josue_screen() { return hand(theHost->describeScreen()); }
// Benchmarks: the mean milliseconds of n full redraws of the current frame in a row.
EMSCRIPTEN_KEEPALIVE double josue_time_full_frames(int n) { return theHost->timeFullFrames(n); }

}  // extern "C"

// The shell starts the app once the data file is in place.
int main() { return 0; }
