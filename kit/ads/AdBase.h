#pragma once
// AdBase is the base of every ad network adapter. Here it holds what the rest of the kit already
// speaks in: the event values (AdBase::AdEvent) and the adapter's name, which analytics carries as
// the ad type. The loading, showing and retry members of the adapter contract come with the
// adapters themselves.
//
// Adapters are owned by the orchestrator and live for the whole run; messages carry them by
// pointer. Main thread only, except that an adapter may raise events on any thread.
#include <string>

#include "kit/ads/AdEvent.h"

namespace Kz {

class AdBase {
public:
    using AdEvent = Kz::AdEvent;

    virtual ~AdBase() = default;
    // The adapter's configuration name ("admobm", "own"); the base is "adbase".
    virtual std::string ToString() const { return "adbase"; }
};

}  // namespace Kz
