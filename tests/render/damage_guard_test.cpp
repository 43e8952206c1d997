// The damage guard: drawing only what changed must give, at every frame,
// the very bytes a whole draw gives. Scripted sessions over every page play
// on a host session; after each frame the presenter (the app drawn by
// damage, the overlays laid again where they or the app changed) is
// compared with the same frame composed whole by a fresh renderer.
//
// A feature that draws something new adds its session to kSessions: a
// name, the start page and a headless script (README, "Headless mode")
// that shows it and changes it the ways a user does. A frame that differs
// names the session, the frame and the rectangle of stale pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/render/framebuffer.h"
#include "hosts/headless/recorders.h"
#include "hosts/headless/script_player.h"
#include "hosts/session/presenter.h"
#include "hosts/speech/espeak_speech.h"
#include "hosts/speech/recorded_audio.h"
#include "tests/support/app_run.h"

namespace {

using eng::render::Framebuffer;

const std::string kOpen15 = "type InputFieldprocurar 15\ntap Button1\nframes 8\n";
const std::string kNightOn = "tap ButtonMenu\nframes 25\ntap ButtonNoturno\ndrag 300 640 40 640 0.2\nframes 30\n";
const std::string kOpenSearch = "tap ButtonMenu\nframes 30\ntap ButtonBuscar\nframes 2\n";
// Every way the reader's text scrolls: a drag, a fling gliding to rest,
// the wheel both ways, the keys, to the end and back.
const std::string kScrollAbout =
    "drag 400 900 400 520 0.4\nframes 2\nfling 400 1000 400 300 0.1\nframes 30\nwheel 400 600 -3\nframes 2\n"
    "wheel 400 600 2\nframes 2\nkey Down\nframes 2\nkey PageDown\nframes 3\nkey Up\nframes 2\nkey End\n"
    "frames 3\nkey PageUp\nframes 3\nkey Home\nframes 3\n";

// The reader's page "Leitura", a theme chosen there, then the reader in it.
std::string inTheme(const std::string& theme) {
  return kOpen15 + "tap ButtonLeitura\nframes 4\ntap ButtonTema" + theme + "\nframes 3\nback\nframes 6\n" +
         "tap Textcomp3\nframes 2\n" + kScrollAbout;
}

struct Session {
  const char* name;
  const char* page;
  std::string script;
  float scale = 1;               // device pixels per canvas unit
  int fps = 30;                  // frames per second of the script's waits
  float adsDelay = 3600;         // seconds an ad takes to load (an hour: no ads)
  bool toast = false;            // a toast fades in and out over the session
  bool voice = false;            // the native voice reads aloud (heard at the frames' pace)
  bool scrolls = false;          // some frame moves the text's pixels instead of drawing them
  int screenW = 0, screenH = 0;  // a screen of that many pixels shapes each page's canvas
};

void PrintTo(const Session& s, std::ostream* os) { *os << s.name; }

const Session kSessions[] = {
    {"home", "inicio", "frames 3\ntap ButtonMenu\nframes 25\nback\nframes 25\n"},
    {"home_night_menu", "inicio", kNightOn + "tap ButtonMenu\nframes 12\nback\nframes 20\n", 1.35f},
    {"chapter_field_typing", "inicio",
     "tap InputFieldprocurar\nframes 2\ntype InputFieldprocurar 1\nframes 40\ntype InputFieldprocurar 2\n"
     "key Left\nframes 2\nkey Backspace\nframes 30\nkey Back\nframes 2\n"},
    {"reader_scroll", "inicio",
     kOpen15 + "drag 400 900 400 500 0.3\nframes 2\nfling 400 1000 400 300 0.1\nframes 40\nwheel 400 600 -2\n"
               "frames 2\nkey PageDown\nframes 2\nkey End\nframes 2\nkey Home\nframes 2\n"},
    {"reader_scroll_fractional", "inicio", kOpen15 + "drag 400 900 400 611 0.5\nframes 2\nwheel 400 600 -1\nframes 2\n",
     0.9f},
    {"reader_swipes_and_zoom", "inicio",
     kOpen15 + "fling 600 800 150 800 0.15\nframes 12\ndrag 400 800 340 790 0.2\nframes 12\nzoom 2\nframes 8\n"
               "pinch 400 800 200 260 0.3\nframes 8\n",
     1.35f},
    {"reader_scroll_moves_720", "inicio", kOpen15 + kScrollAbout, 0.9f, 30, 3600, false, false, true},
    {"reader_scroll_moves_1080", "inicio", kOpen15 + kScrollAbout, 1.35f, 30, 3600, false, false, true},
    {"reader_scroll_moves_1440", "inicio", kOpen15 + kScrollAbout, 1.8f, 30, 3600, false, false, true},
    {"reader_scroll_moves_night", "inicio", kNightOn + kOpen15 + "tap Buttonsize\nframes 6\n" + kScrollAbout, 1.35f, 30,
     3600, false, false, true},
    {"reader_scroll_moves_wide", "inicio", kOpen15 + kScrollAbout, 1, 30, 3600, false, false, true, 915, 412},
    {"theme_claro", "inicio", inTheme("Claro"), 1.35f, 30, 3600, false, false, true},
    {"theme_sepia", "inicio", inTheme("Sepia"), 1.35f, 30, 3600, false, false, true},
    {"theme_noturno", "inicio", inTheme("Noturno"), 1, 30, 3600, false, false, true},
    {"theme_preto", "inicio", inTheme("Preto"), 1, 30, 3600, false, false, true},
    {"leitura_page", "inicio",
     kOpen15 +
         "tap ButtonLeitura\nframes 4\ntap ButtonTemaSepia\nframes 2\ntap ButtonLetraSemSerifa\nframes 2\n"
         "tap ButtonEspacoAmplo\nframes 2\ntap ButtonTelaLigada\nframes 2\ntap ButtonTemaPreto\nframes 2\n"
         "tap ButtonEspacoCompacto\nframes 2\ntap ButtonLetraSerifa\nframes 2\ntap ButtonTemaClaro\nframes 2\n"
         "back\nframes 4\n" +
         kScrollAbout,
     1.35f, 30, 3600, false, false, true},
    {"capitulos_page", "inicio",
     "frames 3\ntap ButtonCapitulos\nframes 4\ntap Capitulo7\nframes 8\ndrag 400 900 400 600 0.3\nframes 6\n"
     "back\nframes 4\ntap ButtonCapitulos\nframes 4\nback\nframes 4\n",
     1.35f},
    {"capitulos_page_wide", "inicio", "frames 3\ntap ButtonCapitulos\nframes 4\ntap Capitulo20\nframes 8\n", 1, 30,
     3600, false, false, false, 915, 412},
    {"reader_night_selection", "inicio",
     kNightOn + kOpen15 +
         "tap Textcomp2\nframes 3\ntap Textcomp3\nframes 3\ntap Textcomp2\nframes 3\n"
         "tap Buttoncompartilhar\nframes 30\ntap Textcomp3\nframes 3\n"},
    {"reader_highlights", "inicio",
     kOpen15 +
         "tap Buttoncompartilhar\nframes 3\ntap Textcomp2\nframes 2\ntap Textcomp3\nframes 2\n"
         "tap ButtonDestacar\nframes 3\ntap Destaqueamarelo\nframes 3\ndrag 400 900 400 700 0.3\nframes 5\n"
         "tap Buttoncompartilhar\nframes 3\ntap Textcomp3\nframes 3\ntap ButtonDestacar\nframes 3\n"
         "tap Destaqueazul\nframes 3\ntap Buttoncompartilhar\nframes 2\ntap Textcomp2\nframes 2\n"
         "tap ButtonDestacar\nframes 2\ntap Destaqueremover\nframes 4\ntap Buttonsize\nframes 6\n" +
         kScrollAbout,
     1, 30, 3600, false, false, true},
    {"reader_highlights_night", "inicio",
     kNightOn + kOpen15 +
         "tap Buttoncompartilhar\nframes 3\ntap Textcomp4\nframes 2\ntap ButtonDestacar\nframes 3\n"
         "tap Destaquerosa\nframes 3\ntap Buttoncompartilhar\nframes 3\ntap Textcomp4\nframes 3\n"},
    // Parallel reading turned on from the page "Leitura": the pairs scrolled,
    // a verse picked by its second text, the text size cycled.
    {"reader_parallel", "inicio",
     "tap ButtonMenu\nframes 25\ntap ButtonLeituramenu\nframes 3\ntap ButtonParalela\nframes 2\nback\nframes 3\n" +
         kOpen15 +
         "drag 400 900 400 500 0.3\nframes 3\ntap Buttoncompartilhar\nframes 30\ntap Paralelo3\nframes 3\n"
         "tap Buttonsair\nframes 30\ntap Buttonsize\nframes 6\n"},
    {"reader_size_bookmark_steps", "inicio",
     kOpen15 + "tap Buttonsize\nframes 5\ntap Buttonsize\nframes 5\ntap Buttonmarcador\nframes 20\n"
               "tap Buttonright\nframes 6\ntap Buttonleft\nframes 6\n"},
    {"reader_search_field", "inicio",
     kOpen15 + "tap Buttonprocurar\nframes 20\ntype InputField 3\nframes 2\ntap Buttonhino\nframes 8\n"},
    {"search_marks", "inicio",
     kOpenSearch +
         "type InputFieldbusca josue\nframes 3\ndrag 400 900 400 500 0.3\nframes 20\n"
         "type InputFieldbusca  capitulo\nframes 3\ntap 400 420\nframes 8\n" +
         kScrollAbout},
    {"daniel", "daniel",
     "frames 3\ntap Buttonright\nframes 3\ntap Buttonsize\nframes 3\ndrag 400 900 400 500 0.3\nframes 10\n"
     "tap Buttoncenter\nframes 3\n"},
    {"eclesiastes", "eclesiastes", "frames 3\ntap Buttonsize\nframes 3\nfling 400 1000 400 400 0.1\nframes 30\n"},
    {"banner_and_toast", "inicio", "frames 3\nwait 1\n" + kOpen15 + "drag 400 900 400 500 0.3\nframes 30\n", 1, 30,
     0.5f, true},
    {"reader_listening", "inicio",
     kOpen15 + "tap Buttonouvir\nframes 40\nwait 3\ntap Buttonseguinte\nframes 20\ntap Buttonsize\nframes 20\n"
               "drag 400 900 400 500 0.3\nframes 20\ntap Buttonseguir\nframes 30\ntap Buttonouvir\nframes 10\n"
               "tap Buttonouvir\nframes 10\ntap Buttonvelocidade\nframes 10\ntap Buttonparar\nframes 10\n",
     1, 30, 3600, false, true},
    {"reader_listening_scrolled", "inicio",
     kOpen15 + "drag 400 900 400 600 0.3\nframes 4\ntap Buttonouvir\nframes 40\nwait 2\n" + kScrollAbout +
         "tap Buttonseguir\nframes 20\ntap Buttonparar\nframes 6\n",
     1.35f, 30, 3600, false, true, true},
    {"ring_and_interstitial", "inicio",
     "wait 501\n" + kOpen15 + "frames 4\nwait 1\ntap Buttonright\ntap 752 48\nframes 6\n", 1, 4, 0.5f},
};

// The first and last rows and columns where two frames differ.
std::string whereTheyDiffer(const Framebuffer& a, const Framebuffer& b) {
  int x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (!(a.at(x, y) == b.at(x, y))) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  std::ostringstream s;
  s << "pixels differ in x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1;
  return s.str();
}

bool sameBytes(const Framebuffer& a, const Framebuffer& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.stride() * static_cast<size_t>(a.height())) == 0;
}

class DamageGuard : public ::testing::TestWithParam<Session> {};

TEST_P(DamageGuard, EveryFrameDrawnByDamageEqualsTheWholeFrame) {
  const Session& c = GetParam();
  testsupport::AppSandbox box;
  headless::LineFile nowhere;
  headless::RecordingShareSheet share{nowhere};
  headless::RecordingUrlOpener urls{nowhere};
  host::SessionOptions so;
  so.app.contentDir = box.contentDir().string();
  so.app.prefsPath = box.prefsFile().string();
  so.startPage = c.page;
  so.settings.ads.loadDelay = c.adsDelay;
  host::HostServices services;
  services.share = &share;
  services.urls = &urls;
  speech::RecordedAudio sound("", "");
  speech::EspeakSpeech voice(sound);
  if (c.voice) {
    services.speech = &voice;
    services.soundClock = [&sound, &voice](double seconds) {
      voice.makeAhead(seconds);
      sound.advance(seconds);
    };
  }
  host::HostSession session(std::move(so), std::move(services));
  std::ostringstream out;
  headless::ScriptPlayer player(session, c.fps, out);
  if (c.screenW > 0) player.onScreen(c.screenW, c.screenH);

  host::Presenter presenter;
  Framebuffer whole, screen;
  int frame = 0, compared = 0, partial = 0, moved = 0;
  bool failed = false;
  player.onFrame([&] {
    ++frame;
    // The caret blinks and a toast fades in and out: they change too.
    const bool caret = frame / 10 % 2 == 0;
    std::optional<host::ToastOnScreen> toast;
    if (c.toast && frame % 60 < 40) toast = host::ToastOnScreen{"Texto copiado", static_cast<float>(frame % 60) / 40};
    const auto& changed = presenter.present(session, c.scale, caret, toast);
    // What a host shows: only the changed rectangles reach its screen.
    const Framebuffer& shown = presenter.frame();
    if (screen.width() != shown.width() || screen.height() != shown.height())
      screen.resize(shown.width(), shown.height());
    for (const auto& r : changed)
      for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(screen.row(y) + static_cast<size_t>(r.x0) * 4, shown.row(y) + static_cast<size_t>(r.x0) * 4,
                    static_cast<size_t>(r.x1 - r.x0) * 4);
    // Unchanged frames are compared now and then: a change that drew nothing is a fault too.
    if (failed || (changed.empty() && frame % 15 != 0)) return;
    if (!changed.empty() && !session.lastDrawStats().whole) ++partial;
    if (!changed.empty() && session.lastDrawStats().moved > 0) ++moved;
    ++compared;
    host::Presenter::composeWhole(session, c.scale, caret, toast, whole);
    if (!sameBytes(presenter.frame(), whole)) {
      failed = true;
      ADD_FAILURE() << c.name << ": frame " << frame
                    << " drawn by damage is not the whole frame: " << whereTheyDiffer(presenter.frame(), whole);
    } else if (!sameBytes(screen, whole)) {
      failed = true;
      ADD_FAILURE() << c.name << ": frame " << frame
                    << " on the screen, which had the changed rectangles alone, is not the whole frame: "
                    << whereTheyDiffer(screen, whole);
    }
  });
  std::istringstream script(c.script);
  for (std::string line; std::getline(script, line);) {
    const std::string cmd = headless::ScriptPlayer::stripComment(line);
    if (cmd.empty()) continue;
    try {
      player.command(cmd);
    } catch (const headless::Quit&) {
      break;
    }
  }
  EXPECT_GT(compared, 3) << c.name;
  // The guard is only worth its name if damage was drawn in pieces.
  EXPECT_GT(partial, 0) << c.name << ": no frame was drawn in part";
  if (c.scrolls) {
    EXPECT_GT(moved, 0) << c.name << ": no scroll moved the drawn pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, DamageGuard, ::testing::ValuesIn(kSessions),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace

// A scroll moves the drawn rows of highlighted and noted verses as it does
// bare ones: their tints' soft edges and the notes' marks keep their
// fraction of a pixel, so each step draws the band that comes into view and
// what lies over the viewport, never the whole text again. (Before, the
// rounding of positions far down the text redrew the whole view.)
TEST(ScrollByMovingPixels, HighlightedAndNotedVersesMoveWithTheText) {
  const std::string annotate =
      kOpen15 +
      "tap Buttoncompartilhar\nframes 3\ntap Textcomp1\nframes 2\ntap Textcomp2\nframes 2\ntap Textcomp3\n"
      "frames 2\ntap Textcomp4\nframes 2\ntap ButtonDestacar\nframes 3\ntap Destaqueverde\nframes 3\n"
      "tap Buttoncompartilhar\nframes 3\ntap Textcomp2\nframes 2\ntap ButtonAnotar\nframes 4\n"
      "type InputFieldnota uma nota\nframes 2\ntap ButtonConcluidonota\nframes 8\n";
  for (const float scale : {0.9f, 1.35f}) {
    testsupport::AppSandbox box;
    host::SessionOptions so;
    so.app.contentDir = box.contentDir().string();
    so.app.prefsPath = box.prefsFile().string();
    so.startPage = "inicio";
    so.settings.ads.loadDelay = 3600;
    host::HostSession session(std::move(so), host::HostServices{});
    std::ostringstream out;
    headless::ScriptPlayer player(session, 30, out);
    host::Presenter presenter;
    bool watching = false;
    int changed = 0, moved = 0, big = 0;
    player.onFrame([&] {
      if (presenter.present(session, scale, false, std::nullopt).empty() || !watching) return;
      ++changed;
      const eng::render::DrawStats& stats = session.lastDrawStats();
      if (stats.moved > 0) ++moved;
      const eng::render::Framebuffer& f = presenter.frame();
      if (stats.pixels * 4 > static_cast<int64_t>(f.width()) * f.height()) ++big;
    });
    auto play = [&](const std::string& script) {
      std::istringstream in(script);
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) player.command(line);
    };
    play(annotate);
    const eng::Object* mark = session.engine().tryFind("Notamarca2");
    ASSERT_TRUE(mark && mark->activeInHierarchy()) << "verse 2 shows no note's mark";
    watching = true;
    // Down the text and back, slowly: a step of a few rows a frame.
    play("drag 400 900 400 700 1.5\nframes 2\ndrag 400 700 400 900 1.5\nframes 2\n");
    EXPECT_GT(changed, 60) << scale;
    // A press or a let-go may change a frame without moving it.
    EXPECT_GE(moved, changed - 4) << scale;
    EXPECT_LE(big, 2) << scale << ": frames that drew more than a quarter of the screen";
  }
}
