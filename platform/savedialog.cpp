// @brief The save-file dialog. (Placeholder: the save command fills it in.)
#include "platform/savedialog.h"

namespace cdist::platform {

bool SaveDialog::Execute() { return false; }

}  // namespace cdist::platform
