// Opening the program's windows by their names: one window of each name, made on first use,
// brought to the front when it is already open; stand-in windows for those not built yet.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

namespace kestrel {

// Makes a fresh top-level window; it must carry its window name as object name.
using WindowMaker = std::function<QWidget*()>;

// Installs (or replaces) the maker of the named window.
void SetWindowMaker(std::string_view name, WindowMaker maker);

// The live top-level window of that name, or nullptr.
QWidget* FindOpenWindow(std::string_view name);

// The window of that name: the live one, else a new one made hidden ("loaded, not shown").
QWidget* LoadWindow(std::string_view name);

// Loads the window, shows it without blocking, brings it to the front and returns it.
QWidget* ShowWindow(std::string_view name);

// Caption of a window that is shown as a stand-in; "" for names the table does not know.
std::string PlaceholderCaption(std::string_view name);

}  // namespace kestrel
