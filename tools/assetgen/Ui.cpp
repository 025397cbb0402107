#include "tools/assetgen/Generators.h"

namespace AssetGen {

void uiPieces(Output&) {}

}  // namespace AssetGen
