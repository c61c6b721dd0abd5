// The too-small notice: composed in code page 865, like every text the program shows, so that a
// character is a byte when the lines are broken; each line goes out as UTF-8.
#include "host/terminal/text/size_notice.h"

#include <algorithm>
#include <vector>

#include "platform/cp865.h"

std::string tooSmallNotice(int need_columns, int need_rows, int columns, int rows) {
  const std::string text = "KURVANA trenger en terminal på minst "_cp + std::to_string(need_columns) + "x" +
                           std::to_string(need_rows) + " tegn; denne har " + std::to_string(columns) + "x" +
                           std::to_string(rows) + ". Gjør den større for å fortsette."_cp;
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!current.empty() && current.size() + 1 + word.size() > width) {
      lines.push_back(current);
      current.clear();
    }
    if (!current.empty()) current += ' ';
    current += word;
    if (current.size() > width) current.resize(width);
  }
  if (!current.empty()) lines.push_back(current);
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 1))));

  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += "\x1b[" + std::to_string(i + 1) + ";1H";
    out += cp865::toUtf8(lines[i]);
  }
  return out;
}
