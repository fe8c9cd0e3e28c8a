#pragma once
// The bounds of an SVG file's elements, so that the text made for one part of its picture (a
// strip or a region of a large raster) can leave out what cannot touch that part.
//
// SDL_image's rasteriser walks every row of its output for every shape of the file, so a part
// of a large picture costs (shapes in the whole file) x (pixels of the part). With the shapes
// that lie elsewhere left out, it costs only what lies near the part.
//
// Bounds are conservative: each shape's box holds its stroke with a wide margin (joins and caps
// of the widest stroke in the file, under the shape's transforms). Whatever is not understood
// (an element or attribute other than plain shapes, groups and transforms, a value that does
// not parse) is always kept, and so is everything that is not a shape or a group of shapes.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

class SvgBounds {
public:
    // Reads the root element's content, which starts at `begin` in `bytes` (just past the root's
    // start tag; `rootAttributes` are that tag's other attributes). Leaves nothing to leave out
    // when the file is not understood.
    void scan(const std::string& bytes, size_t begin, const std::string& rootAttributes);

    // Appends `bytes` from `begin` on (as given to scan) to `out`, less each element whose box
    // misses the rectangle x0..x1, y0..y1 in the root's user units.
    void appendCulled(std::string& out, const std::string& bytes, size_t begin, float x0, float y0, float x1,
                      float y1) const;

    // Elements that can be left out (shapes and groups of them).
    size_t elements() const { return elements_.size(); }

private:
    struct Element {
        size_t begin = 0, end = 0;  // its text, its close tag included
        size_t next = 0;            // the first element after its own descendants
        bool known = true;          // false: kept whatever the rectangle
        float x0 = 1, y0 = 1, x1 = 0, y1 = 0;  // empty (x0 > x1): draws nothing
    };
    std::vector<Element> elements_;
};

}  // namespace eng
