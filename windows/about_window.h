// The About panel: a skinned picture and a close button.
#pragma once

#include "host/definition.h"

namespace mv {

void OnAboutWindowCreated(Host& host);
void OnAboutCloseClick(Host& host);

inline constexpr Handler kOnAboutWindowCreated{.name = "OnAboutWindowCreated", .plain = &OnAboutWindowCreated};
inline constexpr Handler kOnAboutCloseClick{.name = "OnAboutCloseClick", .plain = &OnAboutCloseClick};

extern const WindowDefinition kAboutWindowDefinition;

}  // namespace mv
