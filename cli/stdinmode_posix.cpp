// @brief Standard input on POSIX systems: bytes come as they are.
#include "cli/inputfile.h"

namespace cdist::cli {

void SetStandardInputBinary() {}

}  // namespace cdist::cli
