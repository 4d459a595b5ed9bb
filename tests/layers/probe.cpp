// @brief Compiled as a source of ui/ is: the engine's and the platform's public headers are found,
// the search's insides (CD_PROBE_INSIDE) are not.
#include "codeops/analysis.h"
#include "platform/window.h"
#include "search/greedy.h"
#include "ui/mainform.h"
#ifdef CD_PROBE_INSIDE
#include "search/kernels/leftout.h"
#endif

int Probe() {
  return 0;
}
