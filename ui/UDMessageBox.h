#pragma once
// What a message box is shown with. Views open a box by its template name through the view
// manager with this data, never through the box's own header.
#include <functional>
#include <string>

namespace Quen {

enum class UIMessageBoxStyle {
    OK = 0,
    YN = 1,
    NY = 2,
};

// The data a message box is shown with.
struct UDMessageBox {
    std::string message;
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;
};

}  // namespace Quen
