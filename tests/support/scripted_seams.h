// Scripted seams for tests: records every message, answers from queues, fixed clock and folder.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/seams.h"

namespace kestrel::testing {

// Installs scripted handlers for its lifetime and restores the previous ones afterwards.
// Unanswered message boxes take their default button; unanswered input, file, font and colour
// dialogs cancel.
class ScriptedSeams {
 public:
  ScriptedSeams();
  ~ScriptedSeams();
  ScriptedSeams(const ScriptedSeams&) = delete;
  ScriptedSeams& operator=(const ScriptedSeams&) = delete;

  std::vector<platform::MessageRequest> messages;
  std::deque<int> messageAnswers;

  std::vector<platform::InputRequest> inputs;
  std::deque<std::optional<std::string>> inputAnswers;

  std::vector<platform::FileDialogRequest> fileDialogs;
  std::deque<std::optional<platform::FileDialogAnswer>> fileAnswers;

  std::vector<platform::FontDialogRequest> fontDialogs;
  std::deque<std::optional<platform::FontChoice>> fontAnswers;

  std::vector<platform::ColorDialogRequest> colorDialogs;
  std::deque<std::optional<uint32_t>> colorAnswers;

  std::vector<std::string> helpOpened;  // help files opened, in order
  int helpCloses = 0;

  std::vector<int> exits;
  platform::DateTime clock{2026, 12, 14, 9, 30, 0};
  std::string programFolder;  // "" keeps the real one

  // Prompts of the recorded message boxes, in order.
  std::vector<std::string> prompts() const;

 private:
  platform::Seams saved_;
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Folders holding sample manifests: tests/data/samples, ../shared/samples (beside the checkout)
// when it exists, and $KESTREL_SAMPLES when set.
std::vector<std::string> SampleFolders();

}  // namespace kestrel::testing
