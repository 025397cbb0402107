#include "tools/assetgen/Generators.h"

namespace AssetGen {

void backdrops(Output&) {}

}  // namespace AssetGen
