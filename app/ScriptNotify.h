#pragma once
// Script commands and dump fields of local notifications and push messaging:
//   notification tap [ID]  the user taps a delivered notification while the app is in the
//                          background (the newest when no id is given);
//   push KEY=VALUE ...     a push message with that data arrives (a word without '=' continues
//                          the value before it, joined with a blank);
//   pushtoken              the messaging service issues a new registration token;
//   dump "notifications"   the permission answer, the channels, the scheduled notifications (id,
//                          title, body, local time, daily or not, badge) and the delivered ones;
//   dump "push"            whether the kit holds a token (never its value), the topics subscribed
//                          and whether the permission was requested.
namespace App {

class ScriptDriver;

void AddNotifyCommands(ScriptDriver& driver);

}  // namespace App
