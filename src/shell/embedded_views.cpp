#include "shell/embedded_views.h"

namespace corvanta {

bool EmbeddedViews::SaveAll() const {
  bool all_saved = true;
  for (EmbeddedView view : kEmbeddedSaveOrder) {
    auto it = views_.find(view);
    // One view's failure does not keep the others' changes from being stored.
    if (it != views_.end() && it->second.save && !it->second.save()) all_saved = false;
  }
  return all_saved;
}

void EmbeddedViews::ResetAll() const {
  for (EmbeddedView view : kEmbeddedResetOrder) {
    auto it = views_.find(view);
    if (it != views_.end() && it->second.reset) it->second.reset();
  }
}

}  // namespace corvanta
