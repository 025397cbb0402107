#pragma once
// Dump fields of the ad kit and its stand-ins, for scripted runs:
//   dump "ads"      the configuration (ready, the provider mode, the interstitial mode), the kit's
//                   adapters and the formats each has loaded, whether a banner is on screen, the
//                   full-screen ad up (format, unit) or null, `shown` (each full-screen ad opened
//                   this run: format, adapter, unit, time, reward, click, close), `opened` (the URLs
//                   the Android helper was asked to open) and `partnerConsent` (the flags the
//                   mediation partners were given, null where not called);
//   dump "consent"  the consent status (number and name), whether ads may be requested and the
//                   purpose string the consent service wrote.
namespace App {

class ScriptDriver;

void AddAdDumpFields(ScriptDriver& driver);

}  // namespace App
