// A small region: the area that waits to be repainted in a window, kept as
// rectangles that do not overlap.
#pragma once

#include "platform/win_types.h"

#include <vector>

namespace layer {

bool IsEmptyRect(const RECT& r);
RECT IntersectionOf(const RECT& a, const RECT& b);

class Region {
  public:
    bool Empty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    // The smallest rectangle that holds the region ({0,0,0,0} when empty).
    RECT Bounds() const;
    bool Contains(POINT p) const;

    void Add(const RECT& r);
    void Subtract(const RECT& r);
    void Clear() { m_rects.clear(); }
    void Offset(int dx, int dy);
    void ClipTo(const RECT& r);

  private:
    std::vector<RECT> m_rects;
};

} // namespace layer
