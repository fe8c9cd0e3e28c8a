#include "platform/sdl/svg_bounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace eng {

namespace {

constexpr double kPi = 3.14159265358979323846;

// x' = a x + c y + e, y' = b x + d y + f.
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix operator*(const Matrix& m) const {  // this after m
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
    }
    // The most a length grows under it.
    double largestScale() const { return std::max(std::hypot(a, b), std::hypot(c, d)); }
};

struct Box {
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;  // empty
    bool empty() const { return x0 > x1; }
    void add(double x, double y) {
        if (empty()) {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    void add(const Box& o) {
        if (o.empty()) return;
        add(o.x0, o.y0);
        add(o.x1, o.y1);
    }
};

struct Attribute {
    std::string_view name, value;
};

bool space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// Whitespace and commas between numbers.
void skipSeparators(const char*& p, const char* end) {
    while (p < end && (space(*p) || *p == ',')) ++p;
}

// One number in SVG's syntax ("-1.5e2", ".5" and "1.5.5" as 1.5 then .5).
bool number(const char*& p, const char* end, double& out) {
    skipSeparators(p, end);
    const char* s = p;
    const char* q = p;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    bool digits = false;
    while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q, digits = true;
    if (q < end && *q == '.') {
        ++q;
        while (q < end && std::isdigit(static_cast<unsigned char>(*q))) ++q, digits = true;
    }
    if (!digits) return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        const char* x = q + 1;
        if (x < end && (*x == '+' || *x == '-')) ++x;
        if (x < end && std::isdigit(static_cast<unsigned char>(*x))) {
            while (x < end && std::isdigit(static_cast<unsigned char>(*x))) ++x;
            q = x;
        }
    }
    char buffer[64];
    if (size_t(q - s) >= sizeof buffer) return false;
    std::memcpy(buffer, s, size_t(q - s));
    buffer[q - s] = 0;
    out = std::strtod(buffer, nullptr);
    p = q;
    return std::isfinite(out);
}

// A length attribute: a plain number, or pixels.
bool length(std::string_view v, double& out) {
    const char* p = v.data();
    const char* end = p + v.size();
    if (!number(p, end, out)) return false;
    if (end - p >= 2 && p[0] == 'p' && p[1] == 'x') p += 2;
    while (p < end && space(*p)) ++p;
    return p == end;
}

bool numbers(std::string_view v, std::vector<double>& out) {
    const char* p = v.data();
    const char* end = p + v.size();
    for (;;) {
        skipSeparators(p, end);
        if (p == end) return true;
        double x;
        if (!number(p, end, x)) return false;
        out.push_back(x);
    }
}

// A transform list: matrix, translate, scale and rotate (skews are not taken).
bool transform(std::string_view v, Matrix& out) {
    const char* p = v.data();
    const char* end = p + v.size();
    Matrix m;
    for (;;) {
        skipSeparators(p, end);
        if (p == end) break;
        const char* name = p;
        while (p < end && std::isalpha(static_cast<unsigned char>(*p))) ++p;
        std::string_view fn(name, size_t(p - name));
        while (p < end && space(*p)) ++p;
        if (p == end || *p != '(') return false;
        const char* close = static_cast<const char*>(std::memchr(p, ')', size_t(end - p)));
        if (!close) return false;
        std::vector<double> a;
        if (!numbers(std::string_view(p + 1, size_t(close - p - 1)), a)) return false;
        p = close + 1;
        Matrix t;
        if (fn == "matrix" && a.size() == 6) {
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        } else if (fn == "translate" && (a.size() == 1 || a.size() == 2)) {
            t.e = a[0];
            t.f = a.size() == 2 ? a[1] : 0;
        } else if (fn == "scale" && (a.size() == 1 || a.size() == 2)) {
            t.a = a[0];
            t.d = a.size() == 2 ? a[1] : a[0];
        } else if (fn == "rotate" && (a.size() == 1 || a.size() == 3)) {
            const double r = a[0] * kPi / 180.0;
            Matrix rot{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
            if (a.size() == 3) {
                Matrix to{1, 0, 0, 1, a[1], a[2]}, back{1, 0, 0, 1, -a[1], -a[2]};
                t = to * rot * back;
            } else {
                t = rot;
            }
        } else {
            return false;
        }
        m = m * t;
    }
    out = m;
    return true;
}

// The points that bound a path (its ends and curve control points, and around each arc the
// whole of its ellipse), in its own units.
bool pathPoints(std::string_view d, std::vector<double>& pts) {
    const char* p = d.data();
    const char* end = p + d.size();
    char cmd = 0, last = 0;
    double cx = 0, cy = 0, sx = 0, sy = 0;  // current point, subpath start
    double kx = 0, ky = 0;                  // the last curve's control point
    auto add = [&](double x, double y) {
        pts.push_back(x);
        pts.push_back(y);
    };
    for (;;) {
        skipSeparators(p, end);
        if (p == end) return true;
        if (std::isalpha(static_cast<unsigned char>(*p))) {
            cmd = *p++;
            if (last == 0 && cmd != 'M' && cmd != 'm') return false;
            if (cmd == 'Z' || cmd == 'z') {
                cx = sx;
                cy = sy;
                last = cmd;
                cmd = 0;  // numbers after a close need a command of their own
                continue;
            }
        } else if (cmd == 0) {
            return false;
        } else if (cmd == 'M') {
            cmd = 'L';
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        const bool rel = std::islower(static_cast<unsigned char>(cmd)) != 0;
        const char up = char(std::toupper(static_cast<unsigned char>(cmd)));
        int n = 0;
        switch (up) {
            case 'M': case 'L': case 'T': n = 2; break;
            case 'H': case 'V': n = 1; break;
            case 'S': case 'Q': n = 4; break;
            case 'C': n = 6; break;
            case 'A': n = 7; break;
            default: return false;
        }
        double a[7];
        for (int i = 0; i < n; ++i)
            if (!number(p, end, a[i])) return false;
        const double ox = rel ? cx : 0, oy = rel ? cy : 0;
        const char prev = char(std::toupper(static_cast<unsigned char>(last)));
        // A curve's control point (the next smooth one mirrors it) and a segment's end.
        auto control = [&](double x, double y) {
            kx = x;
            ky = y;
            add(kx, ky);
        };
        auto to = [&](double x, double y) {
            cx = x;
            cy = y;
            add(cx, cy);
        };
        // The mirrored control point of a smooth curve after one of its kind, else the current point.
        auto mirrored = [&](char a1, char a2, double& rx, double& ry) {
            rx = cx, ry = cy;
            if (prev == a1 || prev == a2) rx = 2 * cx - kx, ry = 2 * cy - ky;
        };
        switch (up) {
            case 'M':
                sx = a[0] + ox;
                sy = a[1] + oy;
                to(sx, sy);
                break;
            case 'L':
                to(a[0] + ox, a[1] + oy);
                break;
            case 'H':
                to(a[0] + ox, cy);
                break;
            case 'V':
                to(cx, a[0] + oy);
                break;
            case 'C':
                add(a[0] + ox, a[1] + oy);
                control(a[2] + ox, a[3] + oy);
                to(a[4] + ox, a[5] + oy);
                break;
            case 'S': {
                double rx, ry;
                mirrored('C', 'S', rx, ry);
                add(rx, ry);
                control(a[0] + ox, a[1] + oy);
                to(a[2] + ox, a[3] + oy);
                break;
            }
            case 'Q':
                control(a[0] + ox, a[1] + oy);
                to(a[2] + ox, a[3] + oy);
                break;
            case 'T': {
                double rx, ry;
                mirrored('Q', 'T', rx, ry);
                control(rx, ry);
                to(a[0] + ox, a[1] + oy);
                break;
            }
            case 'A': {
                if ((a[3] != 0 && a[3] != 1) || (a[4] != 0 && a[4] != 1)) return false;
                const double x2 = a[5] + ox, y2 = a[6] + oy;
                double rx = std::fabs(a[0]), ry = std::fabs(a[1]);
                const double dx = cx - x2, dy = cy - y2;
                add(x2, y2);
                if (std::hypot(dx, dy) > 1e-6 && rx > 1e-6 && ry > 1e-6) {
                    // Radii too small to reach the end are grown until they do.
                    const double t = a[2] * kPi / 180.0;
                    const double x1p = std::cos(t) * dx / 2 + std::sin(t) * dy / 2;
                    const double y1p = -std::sin(t) * dx / 2 + std::cos(t) * dy / 2;
                    const double grow = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
                    const double r = std::max(rx, ry) * std::max(1.0, std::sqrt(grow));
                    // The ellipse goes through the start: none of it is further from it than
                    // its width, and the curves that stand for it keep close to it.
                    const double reach = 2.2 * r;
                    add(cx - reach, cy - reach);
                    add(cx + reach, cy - reach);
                    add(cx - reach, cy + reach);
                    add(cx + reach, cy + reach);
                }
                cx = x2;
                cy = y2;
                break;
            }
        }
        last = cmd;
    }
}

// Attributes that change neither what a shape covers nor anything beyond it (stroke widths
// are taken for the whole file at once).
bool plain(std::string_view name) {
    static const char* const names[] = {
        "fill", "fill-opacity", "fill-rule", "stroke", "stroke-width", "stroke-opacity", "stroke-linecap",
        "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "opacity", "display",
        "visibility", "class", "x", "y", "width", "height", "cx", "cy", "r", "rx", "ry", "x1", "y1", "x2", "y2",
        "points", "d"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool shapeName(std::string_view n) {
    return n == "rect" || n == "circle" || n == "ellipse" || n == "line" || n == "polyline" || n == "polygon" ||
           n == "path";
}

// A start tag's attributes from `p` (past its name) to its '>'; the tag's end and whether it
// closes itself. False when the tag is not well formed.
bool readAttributes(const char*& p, const char* end, std::vector<Attribute>& out, bool& selfClosing) {
    out.clear();
    for (;;) {
        while (p < end && space(*p)) ++p;
        if (p == end) return false;
        if (*p == '>') {
            ++p;
            selfClosing = false;
            return true;
        }
        if (*p == '/') {
            if (p + 1 < end && p[1] == '>') {
                p += 2;
                selfClosing = true;
                return true;
            }
            return false;
        }
        const char* name = p;
        while (p < end && !space(*p) && *p != '=' && *p != '>' && *p != '/') ++p;
        if (p == name) return false;
        std::string_view n(name, size_t(p - name));
        while (p < end && space(*p)) ++p;
        if (p == end || *p != '=') return false;
        ++p;
        while (p < end && space(*p)) ++p;
        if (p == end || (*p != '"' && *p != '\'')) return false;
        const char quote = *p++;
        const char* value = p;
        while (p < end && *p != quote) ++p;
        if (p == end) return false;
        out.push_back({n, std::string_view(value, size_t(p - value))});
        ++p;
    }
}

// How a shape's stroke is drawn, as its group passes it on.
struct Stroke {
    bool drawn = false;  // no stroke unless one is given
    double width = 1, miterLimit = 4;

    // Takes an attribute of the stroke's; false when its value is not understood.
    bool take(const Attribute& a) {
        double v;
        if (a.name == "stroke") {
            std::string_view paint = a.value;
            while (!paint.empty() && space(paint.front())) paint.remove_prefix(1);
            while (!paint.empty() && space(paint.back())) paint.remove_suffix(1);
            drawn = paint != "none";
        } else if (a.name == "stroke-width") {
            if (!length(a.value, v)) return false;
            width = std::fabs(v);
        } else if (a.name == "stroke-miterlimit") {
            if (!length(a.value, v)) return false;
            miterLimit = std::fabs(v);
        }
        return true;
    }
    // How far joins and caps reach out from the outline, at most: half the width times the
    // miter limit (square caps reach less), and a quarter more.
    double reach() const { return drawn ? 1.25 * width * std::max(miterLimit, 2.0) / 2 : 0; }
};

}  // namespace

void SvgBounds::scan(const std::string& bytes, size_t begin, const std::string& rootAttributes) {
    elements_.clear();
    const std::string_view text(bytes);
    // Style sheets and references reach across elements: such a file is kept whole.
    if (text.find("<style") != std::string_view::npos || text.find("<use") != std::string_view::npos ||
        text.find("<![CDATA[") != std::string_view::npos)
        return;
    // A little is kept around every shape beyond its outline and stroke.
    constexpr double kSlack = 2;

    std::vector<Attribute> attributes;
    bool selfClosing = false;
    Stroke rootStroke;
    {
        std::string attrs = rootAttributes + ">";
        const char* p = attrs.data();
        if (!readAttributes(p, attrs.data() + attrs.size(), attributes, selfClosing)) return;
        for (const Attribute& a : attributes) {
            if (!plain(a.name) && a.name != "version" && a.name != "xmlns" && a.name.substr(0, 6) != "xmlns:") return;
            if (!rootStroke.take(a)) return;
        }
    }

    struct Frame {
        std::string_view name;
        int element;  // the element it is, or -1
        bool opaque;  // its content is kept as it is
        Matrix m;
        Stroke stroke;
    };
    std::vector<Frame> stack{{"svg", -1, false, Matrix{}, rootStroke}};
    std::vector<Box> boxes;  // each element's, in root units
    auto fail = [&] { elements_.clear(); };
    // An element that is done counts in its group's box (or makes it unknown).
    auto fold = [&](int child) {
        const int parent = stack.back().element;
        if (parent < 0) return;
        if (!elements_[size_t(child)].known) elements_[size_t(parent)].known = false;
        else boxes[size_t(parent)].add(boxes[size_t(child)]);
    };
    auto unknownInParent = [&] {
        const int parent = stack.back().element;
        if (parent >= 0) elements_[size_t(parent)].known = false;
    };

    const char* const start = bytes.data();
    const char* const end = start + bytes.size();
    const char* p = start + begin;
    std::vector<double> pts;
    for (;;) {
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)));
        if (!p) return fail();
        const char* tag = p;
        std::string_view rest(p, size_t(end - p));
        if (rest.substr(0, 4) == "<!--") {
            size_t close = rest.find("-->");
            if (close == std::string_view::npos) return fail();
            p += close + 3;
            continue;
        }
        if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            size_t close = rest.find('>');
            if (close == std::string_view::npos) return fail();
            p += close + 1;
            continue;
        }
        if (rest.substr(0, 2) == "</") {
            p += 2;
            const char* name = p;
            while (p < end && !space(*p) && *p != '>') ++p;
            std::string_view n(name, size_t(p - name));
            while (p < end && space(*p)) ++p;
            if (p == end || *p != '>') return fail();
            ++p;
            if (n != stack.back().name) return fail();
            const Frame done = stack.back();
            stack.pop_back();
            if (stack.empty()) break;  // the root's end
            if (done.element >= 0) {
                Element& e = elements_[size_t(done.element)];
                e.end = size_t(p - start);
                e.next = elements_.size();
                fold(done.element);
            }
            continue;
        }
        ++p;
        const char* name = p;
        while (p < end && !space(*p) && *p != '>' && *p != '/') ++p;
        std::string_view n(name, size_t(p - name));
        if (n.empty() || !readAttributes(p, end, attributes, selfClosing)) return fail();
        const Frame& parent = stack.back();
        const bool shape = shapeName(n);
        if (parent.opaque || (!shape && n != "g")) {
            // Anything else (and all within it) is kept, and so is the group it is in.
            if (!parent.opaque) unknownInParent();
            if (!selfClosing) stack.push_back({n, -1, true, parent.m, parent.stroke});
            continue;
        }
        Element e;
        e.begin = size_t(tag - start);
        e.end = size_t(p - start);
        Matrix m = parent.m;
        Stroke stroke = parent.stroke;
        auto get = [&](const char* key) -> std::string_view {
            for (const Attribute& a : attributes)
                if (a.name == key) return a.value;
            return {};
        };
        auto len = [&](const char* key) {
            double v = 0;
            std::string_view s = get(key);
            if (!s.empty() && !length(s, v)) e.known = false;
            return v;
        };
        for (const Attribute& a : attributes) {
            if (a.name == "transform") {
                Matrix t;
                if (transform(a.value, t)) m = m * t;
                else e.known = false;
            } else if (!plain(a.name)) {
                e.known = false;  // a style, an id (something may refer to it), a filter, a clip...
            } else if (!stroke.take(a)) {
                e.known = false;
            }
        }
        Box box;
        if (e.known && shape) {
            pts.clear();
            if (n == "rect") {
                const double x = len("x"), y = len("y"), w = len("width"), h = len("height");
                pts = {x, y, x + w, y, x, y + h, x + w, y + h};
            } else if (n == "circle" || n == "ellipse") {
                const double x = len("cx"), y = len("cy");
                const double rx = n == "circle" ? len("r") : len("rx"), ry = n == "circle" ? rx : len("ry");
                pts = {x - rx, y - ry, x + rx, y - ry, x - rx, y + ry, x + rx, y + ry};
            } else if (n == "line") {
                pts = {len("x1"), len("y1"), len("x2"), len("y2")};
            } else if (n == "path") {
                if (!pathPoints(get("d"), pts)) e.known = false;
            } else if (!numbers(get("points"), pts) || pts.size() % 2) {
                e.known = false;
            }
            for (size_t i = 0; i + 1 < pts.size(); i += 2)
                box.add(m.a * pts[i] + m.c * pts[i + 1] + m.e, m.b * pts[i] + m.d * pts[i + 1] + m.f);
            if (!box.empty()) {
                const double grow = stroke.reach() * m.largestScale() + kSlack;
                box.x0 -= grow;
                box.y0 -= grow;
                box.x1 += grow;
                box.y1 += grow;
                if (!std::isfinite(box.x0) || !std::isfinite(box.y0) || !std::isfinite(box.x1) ||
                    !std::isfinite(box.y1))
                    e.known = false;
            }
        }
        if (!e.known && !shape) {
            // A group not understood is kept with all it holds.
            unknownInParent();
            if (!selfClosing) stack.push_back({n, -1, true, m, stroke});
            continue;
        }
        const int index = int(elements_.size());
        e.next = elements_.size() + 1;
        elements_.push_back(e);
        boxes.push_back(box);
        if (selfClosing) fold(index);
        else stack.push_back({n, index, shape, m, stroke});  // what a shape holds is part of it
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        Element& e = elements_[i];
        e.x0 = float(boxes[i].x0);
        e.y0 = float(boxes[i].y0);
        e.x1 = float(boxes[i].x1);
        e.y1 = float(boxes[i].y1);
        if (!boxes[i].empty()) {  // rounded outwards
            e.x0 = std::nextafter(e.x0, -INFINITY);
            e.y0 = std::nextafter(e.y0, -INFINITY);
            e.x1 = std::nextafter(e.x1, INFINITY);
            e.y1 = std::nextafter(e.y1, INFINITY);
        }
    }
}

void SvgBounds::appendCulled(std::string& out, const std::string& bytes, size_t begin, float x0, float y0,
                             float x1, float y1) const {
    size_t at = begin;
    for (size_t i = 0; i < elements_.size();) {
        const Element& e = elements_[i];
        const bool meets = e.x0 <= x1 && e.x1 >= x0 && e.y0 <= y1 && e.y1 >= y0;
        if (e.known && !meets) {
            out.append(bytes, at, e.begin - at);
            at = e.end;
            i = e.next;
        } else {
            ++i;
        }
    }
    out.append(bytes, at, std::string::npos);
}

}  // namespace eng
