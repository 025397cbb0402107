#pragma once
// Script access to self-promotion:
//   `downloads [N]` waits (frame by frame, up to 60 s of real time) until the self-promotion
//                   document is fetched and parsed and at most N downloads (0 by default) are
//                   queued or running;
//   dump "selfAd"   the campaigns in list order, each {"id", "installed", "icon", "portrait",
//                   "landscape"} (readiness), the store's readiness per orientation, whether it is
//                   busy, the downloader's pending tasks and the requests it made this run.
namespace App {

class ScriptDriver;

void AddSelfAdScript(ScriptDriver& driver);

}  // namespace App
