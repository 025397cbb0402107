// The game's side of the kit's local notifications: the options' switch.
#include "app/GameBuilder.h"
#include "engine/Context.h"
#include "kit/notify/NotificationManager.h"
#include "services/Notifications.h"
#include "table/KitSeam.h"

namespace App {

void InstallKitNotifications() {
    (void)Eng::Single<Svc::LocalNotifications>();
    Quen::KitSeam::Instance().notificationsEnabled = [](bool enabled) {
        Kz::NotificationManager::Instance().SetNotificationsEnabled(enabled);
    };
}

}  // namespace App
