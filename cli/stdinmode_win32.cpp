// @brief Standard input on Windows: text mode would turn CR LF into LF and stop at Ctrl-Z.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "cli/inputfile.h"

namespace cdist::cli {

void SetStandardInputBinary() {
  _setmode(_fileno(stdin), _O_BINARY);
}

}  // namespace cdist::cli
