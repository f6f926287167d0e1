// The desktop's Portuguese form of each message the core can raise, with the
// same numbered places as its English form.
#pragma once

#include "model/messages.h"

// UTF-8; null for a form the catalog does not word.
const char* PortugueseForm(zv::MessageId id);
