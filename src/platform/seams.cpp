// Seams around the desktop facilities, with headless defaults.
#include "platform/seams.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace kestrel::platform {

namespace {

// Reads the /proc/self/exe link; when that fails it falls back to the working directory, which
// need not be the program's folder.
std::string defaultProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

Seams makeDefaults() {
  Seams s;
  // Headless: report on standard error and take the default answer.
  s.messageBox = [](const MessageRequest& r) {
    std::fprintf(stderr, "[%s] %s\n", r.title.c_str(), r.prompt.c_str());
    const int kind = r.buttons & 7;
    // The answer is the default button: vbYesNoCancel with the second button as default gives
    // vbNo.
    const bool second = (r.buttons & vbDefaultButton2) != 0;
    switch (kind) {
      case vbYesNo: case vbYesNoCancel: return second ? vbNo : vbYes;
      case vbOKCancel: return second ? vbCancel : vbOK;
      case vbRetryCancel: return second ? vbCancel : vbRetry;
      default: return vbOK;
    }
  };
  // Every dialog answers as if cancelled.
  s.inputBox = [](const InputRequest&) -> std::optional<std::string> { return std::nullopt; };
  s.fileDialog = [](const FileDialogRequest&) -> std::optional<FileDialogAnswer> { return std::nullopt; };
  s.fontDialog = [](const FontDialogRequest&) -> std::optional<FontChoice> { return std::nullopt; };
  s.colorDialog = [](const ColorDialogRequest&) -> std::optional<uint32_t> { return std::nullopt; };
  s.openHelp = [](const std::string&) {};
  s.closeHelp = [] {};
  // std::exit still runs the destructors of static objects.
  s.exitProgram = [](int code) { std::exit(code); };
  s.clock = [] {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r fills a local tm; tm_year counts from 1900 and tm_mon from 0, hence the
    // additions.
    localtime_r(&t, &tm);
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  };
  s.programFolder = defaultProgramFolder;
  return s;
}

}  // namespace

Seams& seams() {
  // Built with the defaults on first use; InstallQtSeams changes this same instance.
  static Seams instance = makeDefaults();
  return instance;
}

int MsgBox(std::string_view prompt, int buttons, std::string_view title) {
  MessageRequest r{std::string(prompt), buttons,
                   title.empty() ? std::string(kProgramTitle) : std::string(title)};
  return seams().messageBox(r);
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  InputRequest r{std::string(prompt), title.empty() ? std::string(kProgramTitle) : std::string(title),
                 std::string(defaultText)};
  auto answer = seams().inputBox(r);
  // A cancelled box gives "", the same as accepted empty input.
  return answer ? *answer : std::string();
}

void OpenHelpFile(std::string_view helpFile) { seams().openHelp(std::string(helpFile)); }

void CloseHelp() { seams().closeHelp(); }

void ProgramExit(int code) { seams().exitProgram(code); }

DateTime Now() { return seams().clock(); }

std::string AppPath() {
  std::string p = seams().programFolder();
  while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  return p;
}

// Cancel or an empty name returns "" and leaves every property as it was; on success FileName,
// FilterIndex and InitDir are updated, so the next dialog starts in the chosen folder.
std::string CommonDialog::show(bool save) {
  FileDialogRequest r{save, DialogTitle, Filter, FilterIndex, FileName, InitDir};
  auto answer = seams().fileDialog(r);
  if (!answer || answer->fileName.empty()) return std::string();
  FileName = answer->fileName;
  FilterIndex = answer->filterIndex;
  std::filesystem::path p(FileName);
  if (p.has_parent_path()) InitDir = p.parent_path().string();
  return FileName;
}

bool CommonDialog::ShowFont() {
  FontDialogRequest r;
  r.initial = FontChoice{FontName, FontSize, FontBold, FontItalic, FontUnderline, FontStrikethru, Color};
  // Flags decides whether the colour and effect choices are offered and then taken back.
  r.effects = (Flags & cdlCFEffects) != 0;
  auto answer = seams().fontDialog(r);
  if (!answer) return false;
  FontName = answer->name;
  FontSize = answer->size;
  FontBold = answer->bold;
  FontItalic = answer->italic;
  FontUnderline = answer->underline;
  FontStrikethru = answer->strikeout;
  // Without effects, Color keeps its value even though the dialog returned a choice.
  if (r.effects) Color = answer->color;
  return true;
}

bool CommonDialog::ShowColor() {
  // Cancel leaves Color unchanged and returns false.
  auto answer = seams().colorDialog(ColorDialogRequest{Color});
  if (!answer) return false;
  Color = *answer;
  return true;
}

}  // namespace kestrel::platform
