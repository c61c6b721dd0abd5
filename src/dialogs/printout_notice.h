// The message window of a lost printout: the printer writer's notice (platform/printer_notice.h)
// shown at the program's next key wait on a text screen, over whatever the user is doing there.
#pragma once

#include <string>

// The idle hook of the key reads: shows the waiting notice, if any, in the error window
// "Utskriften gikk tapt (TARGET): REASON. Trykk ESC" and waits for Esc. Does nothing while its
// own window is open.
void showPrintoutNotice();

// The window's text for a target and a reason (code page 865), cut to fit the 80 columns.
std::string printoutNoticeText(const std::string& target, const std::string& reason);
