/*
 * Gives every caller one shared set of message texts, built on first use.
 */
#include "app/ctl/ctl_texts.h"

namespace corvanta::ctl {

const TMessageTexts& Texts() {
  static const TMessageTexts texts;
  return texts;
}

}  // namespace corvanta::ctl
