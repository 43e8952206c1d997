#pragma once
// Plays a script of user actions on a host session, one line at a time, at a
// fixed frame time. Each verb has a fixed number of words, or takes the rest
// of the line (names may hold blanks); a line with a word too many or too few
// is a script error.
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hosts/session/host_session.h"

namespace headless {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown when the app has asked to quit: the run ends there, successfully.
struct Quit {};

class ScriptPlayer {
 public:
  ScriptPlayer(host::HostSession& session, int fps, std::ostream& out);

  // One script line, comment and blanks already stripped. Throws
  // ScriptError or Quit.
  void command(const std::string& line);

  // Runs after every frame the script plays (a test compares the frames).
  void onFrame(std::function<void()> hook) { frameHook_ = std::move(hook); }
  // Before each frame, the canvas a screen of w x h pixels gives the page shown.
  void onScreen(int w, int h) { screen_ = {w, h}; }

  // A script line without its comment and surrounding blanks; "" for a blank
  // or comment line. "type" keeps its text as written.
  static std::string stripComment(const std::string& line);

 private:
  // A verb: its name, how many words follow it (kRest: the rest of the line
  // as one argument, a name that may hold blanks; kRaw: the same with its
  // trailing blanks kept), what they are (for the message when some are
  // missing) and its action, which gets them in order.
  static constexpr int kRest = -1;
  static constexpr int kRaw = -2;
  using Words = std::vector<std::string>;
  struct Verb {
    const char* name;
    int words;
    const char* needs;
    void (ScriptPlayer::*run)(const Words& args);
  };
  static const Verb kVerbs[];

  void frames(const Words& args);
  void wait(const Words& args);
  void tap(const Words& args);
  void drag(const Words& args);
  void fling(const Words& args);
  void stroke(const Words& args, bool fling);
  void type(const Words& args);
  void erase(const Words& args);
  void back(const Words& args);
  void key(const Words& args);
  void paste(const Words& args);
  void wheel(const Words& args);
  void pinch(const Words& args);
  void zoom(const Words& args);
  void system(const Words& args);
  void page(const Words& args);
  void ads(const Words& args);
  void dump(const Words& args);
  void screenshot(const Words& args);
  void exportAnnotations(const Words& args);
  void importAnnotations(const Words& args);

  eng::Object& object(const std::string& name);
  eng::InputField& field(const std::string& name);
  eng::Vec2 canvasPoint(double x, double y) const;
  eng::Vec2 centreOf(const std::string& name);
  void frame(const eng::FrameInput& in = {});
  void pointer(eng::PointerEvent::Kind k, eng::Vec2 p);
  void tapAt(eng::Vec2 p);
  void focus(const std::string& name);

  host::HostSession& session_;
  eng::Engine& e_;
  std::ostream& out_;
  float dt_;
  std::function<void()> frameHook_;
  std::optional<std::pair<int, int>> screen_;
};

}  // namespace headless
