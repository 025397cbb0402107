#pragma once
// The solitaire-deals command line; main() only forwards to runCli so tests can drive it.

#include <ostream>
#include <string>
#include <vector>

namespace Deals {

// Returns the process exit status: 0 done, 1 the run failed (file not writable), 2 bad arguments.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace Deals
