#include "tools/assetgen/Generators.h"

namespace AssetGen {

void cardBacks(Output&) {}

}  // namespace AssetGen
