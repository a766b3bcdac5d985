#pragma once
// The console's built-in English message texts, which corvanta-ctl prints
// for the same failures the console reports in its boxes.

#include "shell/strings/message_texts.h"

namespace corvanta::ctl {

const TMessageTexts& Texts();

}  // namespace corvanta::ctl
