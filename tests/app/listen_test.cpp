// Reading aloud on the reader page, with a stand-in voice that records what
// it is given and says when each utterance starts and ends: what is read and
// in which order, the lit verse, the steps, the chapter change, the
// interstitial, a voice that cannot speak, the speed and the sleep timer.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <utility>

#include "app/annotations/annotations.h"
#include "app/annotations/highlight_colours.h"
#include "app/listen/look.h"
#include "app/listen/ouvir.h"
#include "app/reader/verse_row.h"
#include "app/state/state.h"
#include "app/state/texts.h"
#include "app/theme/themes.h"
#include "app/translation/translations.h"
#include "tests/support/in_process_app.h"

namespace {

using eng::SpeechEvent;
using K = SpeechEvent::Kind;
using Mode = app::ouvir::Mode;

// Plays the part of the speech engine with no sound and no clock. Nothing starts or ends by
// itself: a test calls start(), word() and end() to queue events for the utterance at the front of
// waiting, and the reading sees them when it calls poll(). Those three use waiting.at(0), so
// calling one with nothing waiting throws instead of passing unnoticed.
class StandInVoice : public eng::SpeechService {
 public:
  // Every utterance ever given, in order. stop() and stopAfterCurrent() leave it alone, so a test
  // can take its size before an action and see afterwards whether anything more was given.
  std::vector<eng::Utterance> said;
  std::deque<eng::Utterance> waiting;  // given and not yet ended
  std::vector<SpeechEvent> events;
  // While this is not empty the voice counts as broken: problem() returns it, and speak() answers
  // with a Failed event carrying it and puts nothing in waiting.
  std::string missing;
  bool paused = false;
  int stops = 0;
  int keptCurrent = 0;  // stopAfterCurrent() calls
  float volume = 1;

  std::string problem() const override { return missing; }
  void speak(const eng::Utterance& u) override {
    said.push_back(u);
    if (!missing.empty())
      events.push_back(SpeechEvent{K::Failed, u.id, 0, 0, missing});
    else
      waiting.push_back(u);
  }
  void pause() override { paused = true; }
  void resume() override { paused = false; }
  // Drops the queued events along with the utterances, so no Start or End of a dropped verse can
  // reach the reading after a stop.
  void stop() override {
    ++stops;
    waiting.clear();
    events.clear();
  }
  void stopAfterCurrent() override {
    ++keptCurrent;
    // The front utterance is the one being heard, so it stays; what was given ahead of time goes.
    if (waiting.size() > 1) waiting.resize(1);
  }
  void setVolume(float v) override { volume = v; }
  // Hands over the events and leaves the list empty, so each event is delivered once.
  std::vector<SpeechEvent> poll() override { return std::exchange(events, {}); }

  void start() { events.push_back(SpeechEvent{K::Start, waiting.at(0).id, 0, 0, {}}); }
  void word(uint32_t b, uint32_t e) { events.push_back(SpeechEvent{K::Word, waiting.at(0).id, b, e, {}}); }
  void end() {
    // The event goes in before the pop because it needs the id of the front utterance. After the
    // pop the next one given is at the front, ready for start().
    events.push_back(SpeechEvent{K::End, waiting.at(0).id, 0, 0, {}});
    waiting.pop_front();
  }
};

class Listening : public ::testing::Test {
 protected:
  void SetUp() override {
    app.start("pagina1");
    app.frames(6);
  }
  // Finds the reading's controller among the components of its object by type, and throws when it
  // is absent so that a test fails with a reason rather than on a null pointer.
  app::ouvir& controller() {
    for (const auto& c : app.e().find("Ouvinte").components())
      if (auto* s = dynamic_cast<app::ouvir*>(c.get())) return *s;
    throw std::runtime_error("no controller");
  }
  const std::string& entry(int chapter, int index) {
    return app.e().service<app::Texts>().joshua.at(static_cast<size_t>(chapter)).at(static_cast<size_t>(index));
  }
  eng::Object& row(int i) { return app.e().find(app::verse_row::name(i)); }
  bool lit(int i) { return row(i).get<eng::Image>().enabled(); }
  std::string label(const char* button) { return app.e().find(button).getInChildren<eng::Text>().text(); }
  // The voice plays the utterance it is on through, and one frame passes.
  void hearOne() {
    // Start and end arrive in the same frame, so a caller can't expect to see this verse lit. The
    // frame that follows lets the reading take the events and give the next verse, which keeps
    // waiting filled for the next call.
    voice.start();
    voice.end();
    app.frames(1);
  }
  // 1 is the top of the chapter, and the value falls as the text moves down.
  float scroll() { return app.e().find("PanelScroolView").getInChildren<eng::Scrollbar>().value(); }

  // Must stay declared before app: app is given its address, and members are destroyed in reverse
  // order, so the voice outlives the app that uses it.
  StandInVoice voice;
  testsupport::InProcessApp app{[this](app::AppOptions& o) { o.speech = &voice; }};
};

TEST_F(Listening, ReadsTheChapterInOrderOneAheadAndLightsTheVerseBeingHeard) {
  EXPECT_EQ(label("Buttonouvir"), "Ouvir");
  EXPECT_FALSE(app.e().find("Buttonparar").activeSelf());
  app.tap("Buttonouvir");
  app.frames(1);
  ASSERT_EQ(voice.said.size(), 2u) << "the one heard and the next";
  EXPECT_EQ(voice.said[0].text, "Josué, capítulo 1");
  // Skips the two bytes of "1 " and leaves out the entry's last three: for an entry of 50 bytes,
  // the 45 bytes from offset 2 to 46.
  EXPECT_EQ(voice.said[1].text, entry(0, 1).substr(2, entry(0, 1).size() - 5)) << "the verse's text, no number";
  EXPECT_EQ(voice.said[0].rate, 1.0f);
  EXPECT_EQ(label("Buttonouvir"), "Pausar");
  EXPECT_TRUE(app.e().find("Buttonparar").activeSelf());
  EXPECT_FALSE(lit(0)) << "nothing lit before it is heard";

  voice.start();
  app.frames(1);
  EXPECT_TRUE(lit(0));
  EXPECT_EQ(row(0).get<eng::Image>().color(), app::theme::forNight(false).litVerse);
  // Title's end, verse 1's start and its first word all reach the reading in one frame, and must
  // be handled in that order. Verse 1 can start at once because it was given ahead.
  voice.end();
  voice.start();
  voice.word(0, 5);  // the verse's first five bytes, as spoken
  app.frames(1);
  EXPECT_FALSE(lit(0));
  EXPECT_TRUE(lit(1));
  ASSERT_EQ(row(1).get<eng::Text>().marks().size(), 1u);
  EXPECT_EQ(row(1).get<eng::Text>().marks()[0], (eng::TextRange{2, 7})) << "after the row's \"1 \"";
  EXPECT_EQ(row(1).get<eng::Text>().text(), entry(0, 1)) << "the row's text is untouched";
  // The title's end made room for one more, so verse 2 joins verse 1. Tags are chapter:verse, with
  // the chapter counted from 1.
  ASSERT_EQ(voice.said.size(), 3u);
  EXPECT_EQ(voice.said[2].tag, "1:2");

  // Night mode: the tint follows the theme.
  app::state::botaonoturno::liga = true;
  app.frames(2);
  EXPECT_EQ(row(1).get<eng::Image>().color(), app::theme::forNight(true).litVerse);

  // Steps: the next verse, its number said first; back again.
  app.tap("Buttonseguinte");
  app.frames(1);
  EXPECT_EQ(voice.said.back().tag, "1:3");
  // The step gives verse 2 afresh and verse 3 behind it, so verse 2 is the last but one. rfind
  // with position 0 asks whether the text begins with the prefix.
  EXPECT_EQ(voice.said[voice.said.size() - 2].text.rfind("versículo 2. ", 0), 0u);
  app.tap("Buttonparar");
  app.frames(1);
  EXPECT_EQ(controller().mode(), Mode::Idle);
  EXPECT_FALSE(lit(1));
  EXPECT_TRUE(row(1).get<eng::Text>().marks().empty());
  EXPECT_EQ(label("Buttonouvir"), "Ouvir");
}

TEST_F(Listening, StartsAtTheFirstVerseOnScreenWithItsNumber) {
  app.e().scrollByPages(1);
  app.frames(2);
  app.tap("Buttonouvir");
  app.frames(1);
  ASSERT_FALSE(voice.said.empty());
  const std::string& first = voice.said[0].text;
  ASSERT_EQ(first.rfind("versículo ", 0), 0u) << first;
  // The prefix's length is taken in bytes, since "í" takes two in UTF-8. stoi then reads the
  // digits and stops at the full stop.
  const int verse = std::stoi(first.substr(std::string("versículo ").size()));
  EXPECT_GT(verse, 1);
  EXPECT_EQ(voice.said[0].tag, "1:" + std::to_string(verse));
  EXPECT_EQ(voice.said[1].text.rfind("versículo", 0), std::string::npos) << "only the first says its number";
}

TEST_F(Listening, AtTheChapterEndItGoesOnIntoTheNextWithTheWrapUnlessTheTimerSaysNot) {
  app.tap("Buttonleft");  // chapter 24
  app.frames(6);
  ASSERT_EQ(app::state::buttonscap::capitulo, 23);
  app.tap("Buttonouvir");
  app.frames(1);
  // The count includes the title, so one hearOne() per entry plays the chapter to its end.
  const size_t entries = app.e().service<app::Texts>().joshua[23].size();
  for (size_t i = 0; i < entries; ++i) hearOne();
  app.frames(6);
  EXPECT_EQ(app::state::buttonscap::capitulo, 0) << "the next-chapter step wraps to chapter 1";
  EXPECT_EQ(controller().mode(), Mode::Reading);
  EXPECT_EQ(voice.waiting.at(0).text, "Josué, capítulo 1");

  // The sleep timer at the end of the chapter: chapter 1 is the last read.
  app.tap("Buttondormir");
  app.frames(1);
  EXPECT_EQ(label("Buttondormir"), "Fim do cap.");
  for (size_t i = 0; i < app.e().service<app::Texts>().joshua[0].size(); ++i) hearOne();
  app.frames(6);
  EXPECT_EQ(controller().mode(), Mode::Idle);
  EXPECT_EQ(app::state::buttonscap::capitulo, 0);
  EXPECT_TRUE(voice.waiting.empty());
}

TEST_F(Listening, AChapterChangeByTheReaderReadsTheNewChapterFromItsStart) {
  app.tap("Buttonouvir");
  app.frames(1);
  hearOne();
  // Only the rise in the count matters, as the reading may already have called stop() before this
  // point.
  const int stops = voice.stops;
  app.tap("Buttonright");
  app.frames(6);
  EXPECT_GT(voice.stops, stops);
  ASSERT_FALSE(voice.waiting.empty());
  EXPECT_EQ(voice.waiting[0].text, "Josué, capítulo 2");
  EXPECT_EQ(controller().chapter(), 1);
  voice.start();
  app.frames(1);
  EXPECT_TRUE(lit(0));
}

TEST_F(Listening, PauseGoesOnFromThereAndTheInterstitialHoldsTheVoice) {
  app.tap("Buttonouvir");
  app.frames(1);
  app.tap("Buttonouvir");
  app.frames(1);
  EXPECT_TRUE(voice.paused);
  EXPECT_EQ(label("Buttonouvir"), "Continuar");
  const size_t given = voice.said.size();
  app.tap("Buttonouvir");
  app.frames(1);
  EXPECT_FALSE(voice.paused);
  EXPECT_EQ(voice.said.size(), given) << "nothing given again: it goes on";

  app::state::AdsScript::mostrando = true;
  app.frames(1);
  EXPECT_TRUE(voice.paused);
  EXPECT_EQ(controller().mode(), Mode::Reading);
  app::state::AdsScript::mostrando = false;
  app.frames(1);
  EXPECT_FALSE(voice.paused);
  // Paused by the reader during the interstitial, it stays paused after it.
  app::state::AdsScript::mostrando = true;
  app.frames(1);
  // The frame before this has already paused the voice for the interstitial, so this press must be
  // remembered as the reader's own pause, not taken as a request to go on.
  controller().Clickouvir();
  app::state::AdsScript::mostrando = false;
  app.frames(1);
  EXPECT_TRUE(voice.paused);
  EXPECT_EQ(controller().mode(), Mode::Paused);
}

TEST_F(Listening, AVoiceThatCannotSpeakIsNamedOnTheButtonAndTheAppGoesOn) {
  voice.missing = "Sem voz: faltam os dados do eSpeak NG";
  app.frames(1);
  EXPECT_EQ(label("Buttonouvir"), voice.missing);
  app.tap("Buttonouvir");
  app.frames(2);
  EXPECT_EQ(controller().mode(), Mode::Idle);
  EXPECT_EQ(label("Buttonouvir"), voice.missing);
  app.tap("Buttonright");
  app.frames(6);
  EXPECT_EQ(app::state::pagina2::fram, 4);
  EXPECT_EQ(app::state::buttonscap::capitulo, 1);
}

TEST_F(Listening, TheSpeedStepsAndIsKeptInTheSettingsFile) {
  app.tap("Buttonouvir");
  app.frames(1);
  // Seven taps from 1×: up to 2×, round to 0,75×, back through 1× and one step further. Ending
  // away from the starting speed lets the file check below tell a saved value from a default.
  const std::vector<std::string> labels = {"1,25×", "1,5×", "1,75×", "2×", "0,75×", "1×", "1,25×"};
  for (const std::string& l : labels) {
    app.tap("Buttonvelocidade");
    app.frames(1);
    EXPECT_EQ(label("Buttonvelocidade"), l);
  }
  EXPECT_EQ(voice.waiting.at(0).rate, 1.25f) << "the verse read starts again at the new speed";
  std::ifstream in(app.prefsFile().parent_path() / "settings.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\"listenSpeed\":1.25"), std::string::npos) << text;
}

TEST_F(Listening, TheSleepTimerFadesAndStopsAtTheEndOfAVerse) {
  app.tap("Buttonouvir");
  app.frames(1);
  for (const char* l : {"Fim do cap.", "15 min"}) {
    app.tap("Buttondormir");
    app.frames(1);
    EXPECT_EQ(label("Buttondormir"), l);
  }
  // Stands in for waiting out the 15 minutes: the time left runs out within the frames below,
  // while the first utterance is still being heard.
  controller().timer().setRemaining(0.05f);
  voice.start();
  ASSERT_EQ(voice.waiting.size(), 2u) << "the one heard and the next";
  app.frames(30);
  EXPECT_LT(voice.volume, 1.0f) << "fading";
  EXPECT_EQ(controller().mode(), Mode::Reading) << "the verse heard goes on";
  // The voice is told at once that the verse given ahead is not to begin.
  EXPECT_EQ(voice.keptCurrent, 1);
  EXPECT_EQ(voice.waiting.size(), 1u);
  const size_t given = voice.said.size();
  voice.end();
  app.frames(1);
  // With the timer run out, the end of the verse gives nothing new. The reading goes idle and the
  // volume returns to full, so a later reading doesn't begin faded.
  EXPECT_EQ(voice.said.size(), given);
  EXPECT_EQ(controller().mode(), Mode::Idle);
  EXPECT_EQ(voice.volume, 1.0f);
}

// A step while the voice fades reads the verse stepped to, alone, and stops
// at its end, rather than waiting for a verse it never gives.
TEST_F(Listening, AStepDuringTheFadeReadsThatVerseAndStops) {
  app.tap("Buttonouvir");
  app.frames(1);
  for (int i = 0; i < 2; ++i) {
    app.tap("Buttondormir");
    app.frames(1);
  }
  controller().timer().setRemaining(0.05f);
  voice.start();
  app.frames(10);
  // Confirms the step below comes after the time has run out but before the reading has stopped,
  // since the title heard has not ended yet.
  ASSERT_TRUE(controller().timer().expired());
  app.tap("Buttonseguinte");
  app.frames(1);
  ASSERT_EQ(voice.waiting.size(), 1u) << "only the verse stepped to";
  EXPECT_EQ(voice.waiting[0].tag, "1:1");
  EXPECT_EQ(controller().mode(), Mode::Reading);
  hearOne();
  EXPECT_EQ(controller().mode(), Mode::Idle);
  EXPECT_EQ(label("Buttonouvir"), "Ouvir");
}

TEST_F(Listening, TheLitVerseIsFollowedUntilTheReaderMovesTheText) {
  app.tap("Buttonouvir");
  app.frames(1);
  const float top = scroll();
  // Far down the chapter, off screen: the text follows, smoothly.
  for (int i = 0; i < 12; ++i) hearOne();
  voice.start();
  app.frames(1);
  const float first = scroll();
  app.frames(60);
  const float settled = scroll();
  EXPECT_LT(settled, top);
  EXPECT_GT(first, settled) << "moved over several frames, not in one jump";
  const eng::WorldRect view = app.e().find("PanelScroolView").worldRect();
  const eng::WorldRect r = row(controller().heard()).worldRect();
  EXPECT_LE(r.y1, view.y1);
  EXPECT_GE(r.y1, view.y0);
  // The reader moves the text: the following stops until "Seguir leitura".
  EXPECT_FALSE(app.e().find("Buttonseguir").activeSelf());
  app.e().scrollByPages(-1);
  app.frames(2);
  const float moved = scroll();
  // The reading moves on a verse while the text must stay exactly where it was put, hence the
  // equality on floats.
  voice.end();
  voice.start();
  app.frames(30);
  EXPECT_EQ(scroll(), moved);
  EXPECT_TRUE(app.e().find("Buttonseguir").activeSelf());
  app.tap("Buttonseguir");
  app.frames(60);
  EXPECT_NE(scroll(), moved);
  EXPECT_FALSE(app.e().find("Buttonseguir").activeSelf());
  // A finger's drag stops it the same way.
  using P = eng::PointerEvent::Kind;
  app.pointer(P::Down, {400, 600});
  for (int y = 620; y <= 900; y += 20) app.pointer(P::Move, {400, static_cast<float>(y)});
  for (int i = 0; i < 10; ++i) app.pointer(P::Move, {400, 900});  // held still: no fling
  app.pointer(P::Up, {400, 900});
  app.frames(30);
  const float dragged = scroll();
  EXPECT_TRUE(app.e().find("Buttonseguir").activeSelf());
  voice.end();
  voice.start();
  app.frames(30);
  EXPECT_EQ(scroll(), dragged) << "not followed after a drag";
}

TEST_F(Listening, TheTextSizeCycleKeepsTheLitVerseLitAndInView) {
  app.tap("Buttonouvir");
  app.frames(1);
  // Far enough down that the text has followed it.
  for (int i = 0; i < 12; ++i) hearOne();
  voice.start();
  app.frames(60);
  ASSERT_TRUE(lit(12));
  app.tap("Buttonsize");
  app.frames(60);
  // Larger text makes the rows taller and pushes row 12 down, so it stays in view only if the text
  // is moved again after the new layout.
  EXPECT_EQ(row(12).get<eng::Text>().fontSize(), 50);
  EXPECT_TRUE(lit(12));
  EXPECT_EQ(controller().mode(), Mode::Reading);
  const eng::WorldRect view = app.e().find("PanelScroolView").worldRect();
  const eng::WorldRect r = row(12).worldRect();
  EXPECT_LE(r.y1, view.y1) << "the lit verse is in view at the new size";
  EXPECT_GE(r.y1, view.y0) << "the lit verse is in view at the new size";
}

TEST_F(Listening, ATranslationSwitchGoesOnAtTheSameVerseInTheNewWords) {
  app.tap("Buttonouvir");
  app.frames(1);
  // Title, verse 1 and verse 2, which leaves verse 3 as the one being heard when the translation
  // changes.
  for (int i = 0; i < 3; ++i) hearOne();
  voice.start();
  app.frames(1);
  ASSERT_TRUE(lit(3));
  const std::string before = voice.waiting.at(0).text;
  const int stops = voice.stops;
  // However the switch is made, the reading goes on in the new words.
  ASSERT_FALSE(app.e().service<app::Translations>().switchTo("TB").has_value());
  app.frames(2);
  ASSERT_EQ(app.e().service<app::Translations>().current().version, "TB");
  EXPECT_GT(voice.stops, stops) << "the old words are dropped";
  ASSERT_FALSE(voice.waiting.empty());
  const std::string& now = voice.waiting.at(0).text;
  EXPECT_EQ(now.rfind("versículo 3. ", 0), 0u) << now;
  EXPECT_NE(now, before);
  // entry() reads the texts now loaded, so after the switch it gives the new words. Twenty bytes
  // past the "3 " are enough to recognise the verse.
  EXPECT_NE(now.find(entry(0, 3).substr(2, 20)), std::string::npos) << "the new translation's verse 3: " << now;
  EXPECT_EQ(controller().mode(), Mode::Reading);
  voice.start();
  app.frames(1);
  EXPECT_TRUE(lit(3));
}

// A highlighted verse read aloud and left: in every frame each row wears
// one whole look, the reading's or its highlight, never neither (the
// reading and the highlights paint a row in one place).
TEST_F(Listening, ARowWearsTheReadingsLookOrItsHighlightInEveryFrame) {
  // Verses 1 and 2 are highlighted and verse 3 is not, so the loop below passes both from one
  // highlighted row to another and from a highlighted row to a plain one.
  app.app().annotations().highlight({{app::Annotations::kBook, 1, 1}, {app::Annotations::kBook, 1, 2}}, "verde");
  app.frames(1);
  const eng::Color green = app::highlightTint(*app::highlightIndex("verde"), false);
  // A lit row must have the reading's tint. An unlit one must have a single green mark over its
  // whole text if highlighted, or no marks at all if it is row 3. A row caught between the two
  // looks fails.
  const auto wearsOneLook = [&](int i) {
    const eng::Text& t = row(i).get<eng::Text>();
    if (lit(i)) return row(i).get<eng::Image>().color() == app::listen::litTint(false);
    const std::vector<eng::TextRange> whole{{0, static_cast<uint32_t>(t.text().size())}};
    if (i > 2) return t.marks().empty();
    return t.marks() == whole && t.markColor() == green;
  };
  const auto check = [&](const char* when) {
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(wearsOneLook(i)) << "row " << i << " " << when;
  };
  check("before reading");
  app.tap("Buttonouvir");
  app.frames(1);
  hearOne();  // the chapter's title
  for (int verse = 1; verse <= 3; ++verse) {
    voice.start();
    voice.word(2, 6);
    app.frames(1);
    EXPECT_TRUE(lit(verse));
    const auto& word = row(verse).get<eng::Text>().marks();
    ASSERT_EQ(word.size(), 1u) << "the word read";
    // Bytes 2 to 6 of the spoken text are 4 long, and the shift past the verse number moves both
    // ends alike. A highlight left on the row would show as a mark of the whole text's length.
    EXPECT_EQ(word[0].end - word[0].begin, 4u) << "the word read";
    // Also covers the row just left, which must have its highlight back in the same frame that
    // lights the next one.
    check("in the frame a verse is lit");
    voice.end();
  }
  app.tap("Buttonparar");
  app.frames(1);
  EXPECT_FALSE(lit(3));
  check("in the frame the reading stops");
}

}  // namespace
