#include "tools/assetgen/Generators.h"

namespace AssetGen {

void sounds(Output&) {}

}  // namespace AssetGen
