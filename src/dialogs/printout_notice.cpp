// The lost printout's window through the error window of messages.h. The text is cut so that the
// window (text plus 17 columns of frame, blanks and ". Trykk ESC", from column 2) fits the 80 columns:
// the reason is kept whole, the target is shortened first.
#include "dialogs/printout_notice.h"

#include <optional>

#include "dialogs/messages.h"
#include "platform/machine.h"
#include "platform/printer_notice.h"

namespace {

constexpr size_t kMaxText = 63;  // the window's right column is the length + 17: 80 at most
constexpr size_t kMinTarget = 8;  // "|lpr -.." still says which command

bool g_showing = false;  // the window is open; the key reads inside it run this hook again

}  // namespace

std::string printoutNoticeText(const std::string& target, const std::string& reason) {
  const std::string head = "Utskriften gikk tapt (";
  std::string why = reason;
  std::string where = target;
  const size_t fixed = head.size() + 3;  // "): "
  if (fixed + kMinTarget + why.size() > kMaxText) why.resize(kMaxText - fixed - kMinTarget);
  const size_t room = kMaxText - fixed - why.size();
  if (where.size() > room) where = where.substr(0, room - 2) + "..";
  return head + where + "): " + why;
}

// The text modes: 0 to 3 (colour) and 7 (mono). The graph screen reads keys too, in a graphics
// mode, where a text window would be drawn unseen; the notice waits until the screen is left.
bool onTextScreen() {
  const int mode = biosByte(kBiosVideoMode) & 0x7F;
  return mode <= 3 || mode == 7;
}

void showPrintoutNotice() {
  if (g_showing || !onTextScreen()) return;
  const std::optional<PrinterNotice> notice = takePrinterNotice();
  if (!notice) return;
  g_showing = true;
  showError(printoutNoticeText(notice->target, notice->reason).c_str());
  g_showing = false;
}
