/*
 * Defines the accessor that returns the KitSeam held by Eng::Single.
 */
#include "table/KitSeam.h"

#include "engine/Context.h"

namespace Quen {

KitSeam& KitSeam::Instance() { return Eng::Single<KitSeam>(); }

}  // namespace Quen
