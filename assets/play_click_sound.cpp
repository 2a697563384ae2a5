/*
 * Starts the built-in click sound through the host and returns without waiting for it.
 */
#include "assets/assets.h"

namespace mv {

void PlayClickSound(Host& host) { host.PlaySoundFromMemory(assets::ClickSound); }

}  // namespace mv
