/*
 * Keeps an area as rectangles that never overlap. Add cuts each new rectangle into the pieces no
 * held rectangle covers yet, Subtract cuts every held rectangle around the removed one, and ClipTo
 * trims each one to a bound, dropping what falls outside. PushDifference is the cutting step that
 * Add and Subtract share. Rectangles are half-open: the right and bottom edges lie outside, so a
 * rectangle whose left equals its right is empty.
 */
#include "platform/core/region.h"

#include <algorithm>

namespace layer {
namespace {

// The parts of r outside cut: at most four rectangles (above, below, left, right).
void PushDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
    RECT overlap = IntersectionOf(r, cut);
    if (IsEmptyRect(overlap)) {
        out.push_back(r);
        return;
    }
    // The strips above and below take r's full width, and the side strips only the overlap's
    // height, so the pieces never overlap one another; e.g. r {0,0,10,10} less cut {3,3,6,6} gives
    // {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    if (r.top < overlap.top)
        out.push_back(RECT{r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom)
        out.push_back(RECT{r.left, overlap.bottom, r.right, r.bottom});
    if (r.left < overlap.left)
        out.push_back(RECT{r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right)
        out.push_back(RECT{overlap.right, overlap.top, r.right, overlap.bottom});
}

} // namespace

bool IsEmptyRect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

RECT IntersectionOf(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // An intersection with no area comes back as all zeros rather than with crossed edges.
    return IsEmptyRect(r) ? RECT{} : r;
}

RECT Region::Bounds() const {
    if (m_rects.empty())
        return RECT{};
    RECT bounds = m_rects.front();
    for (const RECT& r : m_rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

bool Region::Contains(POINT p) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [p](const RECT& r) {
        // Half-open test: a point on a rectangle's right or bottom edge is outside it.
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    });
}

// A new rectangle goes in less what the region holds already, so that the
// rectangles never overlap.
void Region::Add(const RECT& r) {
    if (IsEmptyRect(r))
        return;
    // What the new rectangle covers goes, so that repeated whole repaints keep
    // the region one rectangle.
    std::erase_if(m_rects, [&r](const RECT& held) {
        return held.left >= r.left && held.top >= r.top && held.right <= r.right &&
               held.bottom <= r.bottom;
    });
    // Each held rectangle in turn cuts away its overlap from every piece still left; when no piece
    // is left, the region already covered r and nothing is added.
    std::vector<RECT> pieces{r};
    for (const RECT& held : m_rects) {
        std::vector<RECT> rest;
        for (const RECT& piece : pieces)
            PushDifference(piece, held, rest);
        pieces = std::move(rest);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void Region::Subtract(const RECT& r) {
    if (IsEmptyRect(r))
        return;
    std::vector<RECT> rest;
    // Each held rectangle is cut only into disjoint parts of itself, so the region stays free of
    // overlaps.
    for (const RECT& held : m_rects)
        PushDifference(held, r, rest);
    m_rects = std::move(rest);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

void Region::ClipTo(const RECT& clip) {
    std::vector<RECT> kept;
    for (const RECT& r : m_rects)
        if (RECT part = IntersectionOf(r, clip); !IsEmptyRect(part))
            kept.push_back(part);
    m_rects = std::move(kept);
}

} // namespace layer
