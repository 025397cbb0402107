#include "tools/assetgen/Generators.h"

namespace AssetGen {

void tableParts(Output&) {}

}  // namespace AssetGen
