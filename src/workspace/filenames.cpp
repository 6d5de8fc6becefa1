// Proposed file names: the current file name with its extension replaced by a format's own.
#include "workspace/filenames.h"

#include <filesystem>

#include "platform/seams.h"

namespace kestrel {

std::string ProposedName(const std::string& currentName, const std::string& extension) {
  // The file name starts after the last folder separator of either kind.
  const std::size_t lastSeparator = currentName.find_last_of("\\/");
  const std::size_t nameStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
  const std::string folder = currentName.substr(0, nameStart);

  const std::size_t firstDot = currentName.find('.', nameStart);
  if (firstDot == std::string::npos) return folder + extension;
  return currentName.substr(0, firstDot + 1) + extension;
}

bool MayReplace(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return true;
  const int answer = platform::MsgBox("Overwrite existing file?", platform::vbYesNo + platform::vbQuestion +
                                                                       platform::vbDefaultButton2);
  return answer == platform::vbYes;
}

}  // namespace kestrel
