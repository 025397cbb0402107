#pragma once
// The one place that knows every view class. Views open one another by name through the view
// manager (UIManager::Show(Templates::kUIOption)), never through each other's headers; these
// calls make the names known to the template registry. Each registers once per process and may
// be called again.
namespace Quen {

// The menu bar, score bar, message boxes, toast and loading screen.
void RegisterCommonViews();

// The game dialogs, the options, language, statistics and theme screens and their entry rows.
void RegisterDialogViews();

}  // namespace Quen
