#pragma once
// What the host wants of local notifications, as its setting callback reports it: whether
// reminders are wanted, and an optional fixed reminder text (empty: the kit's own texts).
#include <functional>
#include <string>
#include <utility>

namespace Kz {

struct KzNotificationSetting {
    KzNotificationSetting() = default;
    KzNotificationSetting(bool on, std::string text = {}) : on(on), nofictionText(std::move(text)) {}

    bool on = true;
    std::string nofictionText;
};
using NotificationSettingCallback = std::function<KzNotificationSetting()>;

}  // namespace Kz
