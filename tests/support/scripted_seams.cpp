// Scripted seams for tests.
#include "support/scripted_seams.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace kestrel::testing {

// saved_ is copied from the live seams before any handler is replaced, so the destructor can put
// all of them back; each handler captures this, so calls through platform::seams() are only valid
// while this object lives.
ScriptedSeams::ScriptedSeams() : saved_(platform::seams()) {
  auto& s = platform::seams();
  s.messageBox = [this](const platform::MessageRequest& r) {
    messages.push_back(r);
    if (!messageAnswers.empty()) {
      int a = messageAnswers.front();
      messageAnswers.pop_front();
      return a;
    }
    // The low three bits of buttons give the button set; with vbDefaultButton2 the second button
    // is taken, so an unscripted Yes/No box with that flag answers vbNo, as Enter would, and any
    // other set answers vbOK.
    const int kind = r.buttons & 7;
    const bool second = (r.buttons & platform::vbDefaultButton2) != 0;
    if (kind == platform::vbYesNo || kind == platform::vbYesNoCancel) return second ? platform::vbNo : platform::vbYes;
    if (kind == platform::vbOKCancel) return second ? platform::vbCancel : platform::vbOK;
    return platform::vbOK;
  };
  // An empty queue returns nullopt, the cancelled dialog; a queued nullopt also cancels, which
  // lets a test cancel a later dialog after answering earlier ones.
  s.inputBox = [this](const platform::InputRequest& r) -> std::optional<std::string> {
    inputs.push_back(r);
    if (inputAnswers.empty()) return std::nullopt;
    auto a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
  };
  s.fileDialog = [this](const platform::FileDialogRequest& r) -> std::optional<platform::FileDialogAnswer> {
    fileDialogs.push_back(r);
    if (fileAnswers.empty()) return std::nullopt;
    auto a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  };
  s.fontDialog = [this](const platform::FontDialogRequest& r) -> std::optional<platform::FontChoice> {
    fontDialogs.push_back(r);
    if (fontAnswers.empty()) return std::nullopt;
    auto a = fontAnswers.front();
    fontAnswers.pop_front();
    return a;
  };
  s.colorDialog = [this](const platform::ColorDialogRequest& r) -> std::optional<uint32_t> {
    colorDialogs.push_back(r);
    if (colorAnswers.empty()) return std::nullopt;
    auto a = colorAnswers.front();
    colorAnswers.pop_front();
    return a;
  };
  s.openHelp = [this](const std::string& file) { helpOpened.push_back(file); };
  s.closeHelp = [this] { ++helpCloses; };
  s.exitProgram = [this](int code) { exits.push_back(code); };
  // The member is read on every call, so a test may change clock between calls and the next call
  // sees the new time.
  s.clock = [this] { return clock; };
  // The previous handler is kept by value, so an empty programFolder falls through to it rather
  // than calling this handler again.
  auto realFolder = saved_.programFolder;
  s.programFolder = [this, realFolder] { return programFolder.empty() ? realFolder() : programFolder; };
}

// Restores the handlers as they were at construction; nested objects must therefore end in reverse
// order of creation.
ScriptedSeams::~ScriptedSeams() { platform::seams() = saved_; }

std::vector<std::string> ScriptedSeams::prompts() const {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(m.prompt);
  return out;
}

// create_directory returns false when the name already exists, so the loop tries new random names
// until it makes a fresh folder.
TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto p = base / ("kestrel-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) {
      path_ = p.string();
      break;
    }
  }
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Folders come in this order, so rows of the source tree's samples come first and $KESTREL_SAMPLES
// last; the variable is read at each call, and an empty or nonexistent value is ignored.
std::vector<std::string> SampleFolders() {
  std::vector<std::string> out;
  namespace fs = std::filesystem;
  fs::path src(KESTREL_SOURCE_DIR);
  if (fs::exists(src / "tests/data/samples")) out.push_back((src / "tests/data/samples").string());
  if (fs::exists(src.parent_path() / "shared/samples")) out.push_back((src.parent_path() / "shared/samples").string());
  if (const char* env = std::getenv("KESTREL_SAMPLES"); env && *env && fs::exists(env)) out.push_back(env);
  return out;
}

}  // namespace kestrel::testing
