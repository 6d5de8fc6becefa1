// The listener told of every file that the editor's File > Save As has written (the indexing
// window listens while it is open, to take the file as its input).
#pragma once

#include <functional>
#include <string>

namespace kestrel {

// An empty function stops the listening.
void SetSaveAsListener(std::function<void(const std::string& fileName)> listener);

}  // namespace kestrel
