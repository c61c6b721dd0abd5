// What the about window says of the page: where its guide is and where the program runs. Code
// page 865; the page's tests draw their reference screens with the same lines.
#pragma once

#include "platform/cp865.h"

inline constexpr const char* kWebAboutDocumentation = "Tastene og filene er forklart på siden"_cp;
inline constexpr const char* kWebAboutPlace = "Kjører i nettleseren på en virtuell PC"_cp;
