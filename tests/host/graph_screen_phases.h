// The graph screen's last two pictures, as the program shows them: the blinking cross's two
// phases. Look after every pause and at every key wait; a new picture is composed only when the
// graphics screen has changed since the last look, and the text screen leaves none.
#pragma once

#include <cstdint>
#include <vector>

#include "host/compose/frame_compose.h"
#include "platform/machine.h"

class GraphScreenPhases {
 public:
  void look() {
    const GraphicsScreen& g = graphicsScreen();
    if (!g.active) {
      recent_.clear();
      return;
    }
    if (!recent_.empty() && g.generation == generation_) return;
    generation_ = g.generation;
    recent_.emplace_back();
    composeGraphics(g, &recent_.back());
    if (recent_.size() > 2) recent_.erase(recent_.begin());
  }
  const std::vector<Picture>& pictures() const { return recent_; }

 private:
  std::vector<Picture> recent_;
  uint32_t generation_ = 0;
};
