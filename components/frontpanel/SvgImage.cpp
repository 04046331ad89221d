/*
 * Turns SVG text into an SvgImage holding flat shapes, whose points are already in the image's own
 * coordinates and whose outlines are all cubic Bézier chains. ParseSvg loads the XML, settles the
 * view box and size, then hands a starting Style to Reader, which walks the tree depth first. Each
 * element gets its own copy of its parent's Style, adjusts it, and if it is a drawable kind sends
 * its geometry through PathBuilder. The transform, paint and opacity are folded in only when the
 * finished shape is stored. Scanner sits under all the number-reading parsers and holds just a
 * view, so the text it reads must outlive it.
 */
#include "components/frontpanel/SvgImage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>

using Gdiplus::ARGB;
using Gdiplus::PointF;

namespace {

constexpr double kPi = 3.14159265358979323846;

// --- Numbers and lists

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the SVG grammar's numbers, locale-free; separators are white space and one comma.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    bool AtEnd() {
        SkipSpace();
        return m_pos >= m_text.size();
    }
    // Gives '\0' at the end of the text. The position moves past white space, so a following
    // Skip() drops exactly the character returned here.
    char Peek() {
        SkipSpace();
        return m_pos < m_text.size() ? m_text[m_pos] : '\0';
    }
    // Has no bounds check: call it only after Peek() has returned a real character, because Rest()
    // needs the position to stay within the text.
    void Skip() { ++m_pos; }
    void SkipSeparator() {
        SkipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ',') ++m_pos;
    }
    // Finds the longest run that forms a number, then converts exactly that run. Numbers may
    // touch, as path data allows: "1.5.5" gives 1.5 and .5, and "1-2" gives 1 and -2. On failure
    // the value is left untouched and only leading white space is consumed; on success one
    // following separator is consumed too.
    bool Number(double& value) {
        SkipSpace();
        std::size_t p = m_pos;
        const std::size_t n = m_text.size();
        if (p < n && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        const std::size_t digitsStart = p;
        while (p < n && std::isdigit(static_cast<unsigned char>(m_text[p]))) ++p;
        bool digits = p > digitsStart;
        if (p < n && m_text[p] == '.') {
            const std::size_t fraction = ++p;
            while (p < n && std::isdigit(static_cast<unsigned char>(m_text[p]))) ++p;
            digits = digits || p > fraction;
        }
        if (!digits) return false;
        // The exponent counts only if digits follow it. In "2em" the 'e' is left alone, so the
        // number is 2 and the unit "em" remains for ParseLength.
        if (p < n && (m_text[p] == 'e' || m_text[p] == 'E')) {
            std::size_t e = p + 1;
            if (e < n && (m_text[e] == '+' || m_text[e] == '-')) ++e;
            const std::size_t exponent = e;
            while (e < n && std::isdigit(static_cast<unsigned char>(m_text[e]))) ++e;
            if (e > exponent) p = e;
        }
        std::size_t first = m_pos;
        // std::from_chars accepts a leading minus but no leading plus. The index is valid here
        // because at least one digit has been found.
        if (m_text[first] == '+') ++first;
        double parsed = 0;
        const auto [end, error] = std::from_chars(m_text.data() + first, m_text.data() + p, parsed);
        // An out-of-range number such as 1e999 is refused, so callers receive finite values only.
        if (error != std::errc() || end != m_text.data() + p || !std::isfinite(parsed)) return false;
        value = parsed;
        m_pos = p;
        SkipSeparator();
        return true;
    }
    // An arc flag: one '0' or '1', which needs no separator after it.
    bool Flag(bool& flag) {
        SkipSpace();
        if (m_pos >= m_text.size() || (m_text[m_pos] != '0' && m_text[m_pos] != '1')) return false;
        flag = m_text[m_pos++] == '1';
        SkipSeparator();
        return true;
    }
    // Whatever follows the last number and its separator; ParseLength takes it as the unit.
    std::string_view Rest() const { return m_text.substr(m_pos); }

private:
    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    }
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// A length with its unit in pixels at 96 dpi; a percentage of reference.
std::optional<double> ParseLength(std::string_view text, double reference) {
    Scanner scanner(text);
    double value = 0;
    // Text that doesn't start with a number has no length. Callers tell this apart from a real 0
    // through the empty optional.
    if (!scanner.Number(value)) return std::nullopt;
    const std::string_view unit = Trimmed(scanner.Rest());
    // A bare number has the empty unit and counts as pixels. As no font size is tracked in Style,
    // em and ex are fixed pixel sizes. Example: "72pt" is 72 * 96 / 72 = 96 pixels.
    static constexpr struct {
        const char* name;
        double pixels;
    } kUnits[] = {{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4}, {"cm", 96 / 2.54},
                  {"in", 96}, {"em", 16}, {"ex", 8}};
    // A percentage can't be in the table because its factor depends on the caller's reference:
    // "50%" of 200 is 100.
    if (unit == "%") return value * reference / 100;
    for (const auto& u : kUnits)
        if (EqualsNoCase(unit, u.name)) return value * u.pixels;
    return std::nullopt;
}

// --- Transforms

struct Matrix {
    // The first two members are the image of the x axis, the next two that of the y axis, and the
    // last two the shift, in the argument order of SVG's matrix(). The defaults make the identity.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PointF Apply(const PointF& p) const {
        return {float(a * p.X + c * p.Y + e), float(b * p.X + d * p.Y + f)};
    }
    // This transform after the other one (the other is applied first).
    Matrix After(const Matrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.e + c * o.f + e,
                b * o.e + d * o.f + f};
    }
    // One factor for stroke widths, which can't follow a non-uniform scale: the mean length of the
    // two transformed axes. A rotation gives 1, and scale(2, 4) gives 3.
    double AverageScale() const { return (std::hypot(a, b) + std::hypot(c, d)) / 2; }
};

// Reads a list of functions from left to right. An unknown name or too few arguments ends the
// reading, and the functions before it stay in effect. Empty text gives the identity.
Matrix ParseTransform(std::string_view text) {
    Matrix result;
    while (true) {
        text = Trimmed(text);
        while (!text.empty() && text.front() == ',') text = Trimmed(text.substr(1));
        const std::size_t open = text.find('(');
        const std::size_t close = text.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return result;
        const std::string_view name = Trimmed(text.substr(0, open));
        Scanner scanner(text.substr(open + 1, close - open - 1));
        double v[6] = {};
        // Stops at the sixth number so that v is never overrun; count then says which optional
        // arguments were given.
        int count = 0;
        while (count < 6 && scanner.Number(v[count])) ++count;
        text = text.substr(close + 1);
        Matrix m;
        if (name == "matrix" && count == 6) {
            m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        } else if (name == "translate" && count >= 1) {
            m.e = v[0];
            m.f = count >= 2 ? v[1] : 0;
        } else if (name == "scale" && count >= 1) {
            m.a = v[0];
            m.d = count >= 2 ? v[1] : v[0];
        } else if (name == "rotate" && count >= 1) {
            const double angle = v[0] * kPi / 180, cs = std::cos(angle), sn = std::sin(angle);
            const Matrix rotation{cs, sn, -sn, cs, 0, 0};
            if (count >= 3) {
                // Rotation about a point, read from the right: move the centre to the origin,
                // rotate, move it back.
                m = Matrix{1, 0, 0, 1, v[1], v[2]}.After(rotation).After(Matrix{1, 0, 0, 1, -v[1], -v[2]});
            } else {
                m = rotation;
            }
        } else if (name == "skewX" && count >= 1) {
            m.c = std::tan(v[0] * kPi / 180);
        } else if (name == "skewY" && count >= 1) {
            m.b = std::tan(v[0] * kPi / 180);
        } else {
            return result;
        }
        // The rightmost function acts on a point first. For "translate(10) scale(2)", x = 5 is
        // scaled to 10 and then shifted to 20; swapping the operands would give 30.
        result = result.After(m);
    }
}

// --- Colours

struct NamedColour {
    const char* name;
    ARGB rgb;
};

constexpr NamedColour kNamedColours[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkgrey", 0xA9A9A9}, {"darkkhaki", 0xBDB76B},
    {"darkmagenta", 0x8B008B}, {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC},
    {"darkred", 0x8B0000}, {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkslategrey", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3},
    {"deeppink", 0xFF1493}, {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dimgrey", 0x696969},
    {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222}, {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22},
    {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC}, {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700},
    {"goldenrod", 0xDAA520}, {"gray", 0x808080}, {"grey", 0x808080}, {"green", 0x008000},
    {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4}, {"indianred", 0xCD5C5C},
    {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C}, {"lavender", 0xE6E6FA},
    {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD}, {"lightblue", 0xADD8E6},
    {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF}, {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgray", 0xD3D3D3},
    {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3}, {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A},
    {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA}, {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080},
    {"rebeccapurple", 0x663399}, {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1},
    {"saddlebrown", 0x8B4513}, {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57},
    {"seashell", 0xFFF5EE}, {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB},
    {"slateblue", 0x6A5ACD}, {"slategray", 0x708090}, {"slategrey", 0x708090}, {"snow", 0xFFFAFA},
    {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4}, {"tan", 0xD2B48C}, {"teal", 0x008080},
    {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347}, {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE},
    {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF}, {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00},
    {"yellowgreen", 0x9ACD32},
};

// Returns -1 for a character that isn't a hexadecimal digit, which ParseColour tests as a negative
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A colour: its red, green and blue, and an alpha factor (rgba(), "transparent").
struct Colour {
    // Stored as 0xRRGGBB with the top byte unused; Resolve puts the final alpha there.
    ARGB rgb = 0;
    double alpha = 1;
};

// Accepts #rgb, #rrggbb, rgb(), rgba(), "transparent" and the names in the table. Anything else
// gives an empty result, so that the caller can keep the colour it had.
std::optional<Colour> ParseColour(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        int digits[6];
        // Must come before the loop: it keeps the index inside the six-entry array and ensures
        // that every digit read below has been set.
        if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
        for (std::size_t i = 0; i < hex.size(); ++i)
            if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        // A single digit stands for itself doubled, and d * 16 + d is d * 17: 'f' gives 15 * 17 =
        // 255, so "#fff" equals "#ffffff".
        if (hex.size() == 3) return Colour{ARGB(digits[0] * 17) << 16 | ARGB(digits[1] * 17) << 8 | ARGB(digits[2] * 17)};
        return Colour{ARGB(digits[0] * 16 + digits[1]) << 16 | ARGB(digits[2] * 16 + digits[3]) << 8 |
                      ARGB(digits[4] * 16 + digits[5])};
    }
    if (text.starts_with("rgb(") || text.starts_with("rgba(")) {
        const std::size_t close = text.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        Scanner scanner(text.substr(text.find('(') + 1, close - text.find('(') - 1));
        // The fourth channel is alpha and starts at 1, because it may be missing. The three colour
        // channels are required.
        double channel[4] = {0, 0, 0, 1};
        for (int i = 0; i < 4; ++i) {
            if (!scanner.Number(channel[i])) {
                if (i < 3) return std::nullopt;
                break;
            }
            // Number() stops in front of the percent sign, and the separator comes after the sign,
            // so both are consumed here before the next channel. "50%" becomes 127.5 for a colour
            // channel but 0.5 for alpha.
            if (scanner.Peek() == '%') {
                scanner.Skip();
                scanner.SkipSeparator();
                channel[i] = i < 3 ? channel[i] * 255 / 100 : channel[i] / 100;
            }
        }
        Colour colour;
        // Each pass shifts the earlier channels up a byte, which leaves red highest. Clamping
        // before rounding keeps a channel such as 300 from spilling into its neighbour.
        for (int i = 0; i < 3; ++i) colour.rgb = colour.rgb << 8 | ARGB(std::lround(std::clamp(channel[i], 0.0, 255.0)));
        colour.alpha = std::clamp(channel[3], 0.0, 1.0);
        return colour;
    }
    if (EqualsNoCase(text, "transparent")) return Colour{0, 0};
    for (const NamedColour& named : kNamedColours)
        if (EqualsNoCase(text, named.name)) return Colour{named.rgb};
    return std::nullopt;
}

// --- Style

struct Paint {
    // Unsupported marks url() references. Resolve gives no colour for them, just as for None, so
    // that side of the shape isn't painted.
    enum Kind { None, Solid, Unsupported } kind = None;
    Colour colour;
    // Set for currentColor. The colour is looked up only in Resolve, so an inherited currentColor
    // follows the "color" of the element being drawn and not that of the element where it was
    // written.
    bool current = false;
};

// The state handed down the tree by value. The defaults are what the root starts from: solid black
// fill, no stroke, a stroke width of 1 and full opacity.
struct Style {
    Paint fill{Paint::Solid, {}, false};
    Paint stroke;
    double strokeWidth = 1;
    // The product of the ancestors' opacities; the element's own until it is folded in.
    double opacity = 1;
    // Kept apart from the product so that an opacity given both as an attribute and in the style
    // attribute counts once, with the later value winning.
    double elementOpacity = 1;
    double fillOpacity = 1;
    double strokeOpacity = 1;
    // The value of the "color" property, used only where a paint says currentColor.
    Colour colour;
    // Visibility can be turned back on by a descendant, whereas displayed is never set back to
    // true, so everything below a display of "none" stays hidden.
    bool visible = true;
    bool displayed = true;
    Matrix transform;
};

// An empty result means the text wasn't understood, which differs from "none": the first leaves
// the inherited paint in place, the second removes it.
std::optional<Paint> ParsePaint(std::string_view text) {
    text = Trimmed(text);
    if (text == "none") return Paint{};
    if (text == "currentColor") return Paint{Paint::Solid, {}, true};
    if (text.starts_with("url(")) return Paint{Paint::Unsupported, {}, false};
    if (auto colour = ParseColour(text)) return Paint{Paint::Solid, *colour, false};
    return std::nullopt;
}

// Values outside 0 to 1 are clamped; text without a leading number yields the fallback, which
// callers set to the current value.
double ParseOpacity(std::string_view text, double fallback) {
    Scanner scanner(text);
    double value = 0;
    return scanner.Number(value) ? std::clamp(value, 0.0, 1.0) : fallback;
}

// One property as an attribute or inside a style attribute; values that do not parse change
// nothing, as do "inherit" and properties this reader does not know.
void ApplyProperty(Style& style, std::string_view name, std::string_view value, double diagonal) {
    value = Trimmed(value);
    if (value == "inherit") return;
    if (name == "fill") {
        if (auto paint = ParsePaint(value)) style.fill = *paint;
    } else if (name == "stroke") {
        if (auto paint = ParsePaint(value)) style.stroke = *paint;
    } else if (name == "stroke-width") {
        // A percentage is taken of the diagonal. Negative widths are ignored, so the inherited
        // width stays.
        if (auto width = ParseLength(value, diagonal); width && *width >= 0) style.strokeWidth = *width;
    } else if (name == "opacity") {
        style.elementOpacity = ParseOpacity(value, style.elementOpacity);
    } else if (name == "fill-opacity") {
        style.fillOpacity = ParseOpacity(value, style.fillOpacity);
    } else if (name == "stroke-opacity") {
        style.strokeOpacity = ParseOpacity(value, style.strokeOpacity);
    } else if (name == "color") {
        if (auto colour = ParseColour(value)) style.colour = *colour;
    } else if (name == "display") {
        if (value == "none") style.displayed = false;
    } else if (name == "visibility") {
        if (value == "hidden" || value == "collapse") style.visible = false;
        else if (value == "visible") style.visible = true;
    }
}

// Goes through the declarations in order, so a later one overrides an earlier one for the same
// property. A piece without a colon is skipped and the rest are still read.
void ApplyStyleAttribute(Style& style, std::string_view text, double diagonal) {
    while (!text.empty()) {
        // With no semicolon left, find() gives npos and the minimum turns it into the text's
        // length, which makes the remainder the last declaration.
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view declaration = text.substr(0, end);
        text = end < text.size() ? text.substr(end + 1) : std::string_view();
        const std::size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        ApplyProperty(style, Trimmed(declaration.substr(0, colon)), declaration.substr(colon + 1), diagonal);
    }
}

// Gives the final ARGB colour, or nothing when that side isn't to be painted. The opacity argument
// is the fill's or the stroke's own; the colour's alpha and the product of the element opacities
// are multiplied in here.
std::optional<ARGB> Resolve(const Paint& paint, const Style& style, double opacity) {
    if (paint.kind != Paint::Solid) return std::nullopt;
    const Colour& colour = paint.current ? style.colour : paint.colour;
    // Relies on Walk having already folded the element's own opacity into the product. Example:
    // 0.5 * 1 * 0.5 = 0.25, which becomes an alpha byte of 64.
    const double alpha = std::clamp(opacity * colour.alpha * style.opacity, 0.0, 1.0);
    return ARGB(std::lround(alpha * 255)) << 24 | (colour.rgb & 0xFFFFFF);
}

// --- Path building

class PathBuilder {
public:
    // Appends finished subpaths to a vector it doesn't own. Each has one start point followed by
    // three points per cubic, so its size is 3n + 1.
    explicit PathBuilder(std::vector<SvgPath>& paths) : m_paths(paths) {}
    // The last open subpath reaches the vector only here, so the vector must outlive the builder
    // and is complete only once the builder is gone.
    ~PathBuilder() { Finish(); }

    void MoveTo(double x, double y) {
        Finish();
        m_current.points.push_back(Point(x, y));
        m_x = m_startX = x;
        m_y = m_startY = y;
    }
    void LineTo(double x, double y) {
        EnsureStarted();
        // A line is stored as a cubic with its control points at the thirds, to keep one point
        // layout for all segments. From 0 to 9 the points are 3, 6 and 9.
        CubicTo(m_x + (x - m_x) / 3, m_y + (y - m_y) / 3, x + (m_x - x) / 3, y + (m_y - y) / 3, x, y);
    }
    void CubicTo(double x1, double y1, double x2, double y2, double x, double y) {
        EnsureStarted();
        m_current.points.push_back(Point(x1, y1));
        m_current.points.push_back(Point(x2, y2));
        m_current.points.push_back(Point(x, y));
        m_x = x;
        m_y = y;
    }
    void QuadTo(double qx, double qy, double x, double y) {
        // Raises the quadratic to the same curve as a cubic: each control point lies two thirds of
        // the way from an end to the quadratic's control point. From 0 to 6 with control 3 they
        // are 2 and 4.
        CubicTo(m_x + 2.0 / 3 * (qx - m_x), m_y + 2.0 / 3 * (qy - m_y), x + 2.0 / 3 * (qx - x), y + 2.0 / 3 * (qy - y), x, y);
    }
    void Close() {
        if (m_current.points.empty()) return;
        // Draws the closing edge unless the outline already ends exactly at its start, which
        // avoids a segment of zero length.
        if (m_x != m_startX || m_y != m_startY) LineTo(m_startX, m_startY);
        m_current.closed = true;
        const double x = m_startX, y = m_startY;
        Finish();
        m_x = x;
        m_y = y;
    }
    // An elliptical arc from the current point, as cubics of at most a quarter turn each.
    void ArcTo(double rx, double ry, double rotation, bool large, bool sweep, double x, double y) {
        EnsureStarted();
        const double x0 = m_x, y0 = m_y;
        rx = std::fabs(rx);
        ry = std::fabs(ry);
        if ((x0 == x && y0 == y)) return;
        // Without a radius in either direction the arc becomes a straight line; the divisions by
        // rx and ry below need both to be non-zero.
        if (rx == 0 || ry == 0) {
            LineTo(x, y);
            return;
        }
        const double phi = rotation * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
        const double dx = (x0 - x) / 2, dy = (y0 - y) / 2;
        // Half the chord, turned into the ellipse's own axes. In this frame the start lies at (x1,
        // y1) and the end at (-x1, -y1), seen from the chord's midpoint.
        const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // The radii are too short to span the two points, so both grow by the same factor until
        // the ellipse just reaches. With radii of 1 and ends 4 apart, lambda is 4 and the radii
        // become 2.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After the radii have been enlarged the numerator should be 0 but may round to slightly
        // below, and the square root of that would be NaN.
        double factor = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        // Two ellipses pass through both ends, with centres on opposite sides of the chord; the
        // sign picks the one that matches the two flags.
        if (large == sweep) factor = -factor;
        const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
        const double cx = cs * cx1 - sn * cy1 + (x0 + x) / 2, cy = sn * cx1 + cs * cy1 + (y0 + y) / 2;
        const double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        // The raw difference may run the wrong way round. A half circle from angle pi to 0 gives
        // -pi, and with sweep set the next lines turn it into +pi.
        double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - start;
        if (sweep && delta < 0) delta += 2 * kPi;
        if (!sweep && delta > 0) delta -= 2 * kPi;
        // The small allowance keeps rounding noise from adding a segment, so a half circle takes 2
        // and not 3. At least one segment keeps the division below valid.
        const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
        // Length of the tangent handles for a unit circle; for a quarter turn this is about
        // 0.5523, the same as kKappa.
        const double step = delta / segments, kappa = 4.0 / 3 * std::tan(step / 4);
        double angle = start;
        for (int i = 0; i < segments; ++i) {
            const double a1 = angle, a2 = angle + step;
            const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
            // Maps a point of the unit circle onto the ellipse: scale by the radii, rotate, then
            // move to the centre.
            const auto at = [&](double ux, double uy) {
                return std::pair{cx + cs * rx * ux - sn * ry * uy, cy + sn * rx * ux + cs * ry * uy};
            };
            const auto [p1x, p1y] = at(c1 - kappa * s1, s1 + kappa * c1);
            const auto [p2x, p2y] = at(c2 + kappa * s2, s2 - kappa * c2);
            // The last segment ends on the exact target, so rounding errors don't leak into the
            // current point that later commands build on.
            const auto [ex, ey] = i + 1 == segments ? std::pair{x, y} : at(c2, s2);
            CubicTo(p1x, p1y, p2x, p2y, ex, ey);
            angle = a2;
        }
    }
    double X() const { return m_x; }
    double Y() const { return m_y; }

private:
    static PointF Point(double x, double y) { return PointF(float(x), float(y)); }
    // Lets drawing go on after Close() without a new move: the next subpath starts at the current
    // point, which is then the start of the closed one.
    void EnsureStarted() {
        if (m_current.points.empty()) m_current.points.push_back(Point(m_x, m_y));
    }
    void Finish() {
        // Fewer than four points means no complete cubic, so a lone move leaves nothing behind.
        // The reset afterwards is needed because a moved-from object has no dependable contents,
        // and it also clears the closed mark.
        if (m_current.points.size() >= 4) m_paths.push_back(std::move(m_current));
        m_current = SvgPath();
    }

    std::vector<SvgPath>& m_paths;
    SvgPath m_current;
    double m_x = 0, m_y = 0, m_startX = 0, m_startY = 0;
};

// Numbers per repetition of a command, in either case; -1 marks a letter that isn't a path
// command.
int ArgumentCount(char command) {
    switch (std::tolower(static_cast<unsigned char>(command))) {
        case 'm': case 'l': case 't': return 2;
        case 'h': case 'v': return 1;
        case 'c': return 6;
        case 's': case 'q': return 4;
        case 'a': return 7;
        case 'z': return 0;
        default: return -1;
    }
}

// Path data up to its first error, as the SVG rules say.
void ReadPathData(std::string_view data, std::vector<SvgPath>& paths) {
    // Being local, it hands over the open subpath on each early return below, which is how the
    // data before an error is kept.
    PathBuilder path(paths);
    Scanner scanner(data);
    char command = 0, previous = 0;
    double controlX = 0, controlY = 0;
    while (!scanner.AtEnd()) {
        const char next = scanner.Peek();
        if (std::isalpha(static_cast<unsigned char>(next))) {
            if (ArgumentCount(next) < 0) return;
            command = next;
            scanner.Skip();
        } else if (command == 0 || ArgumentCount(command) == 0) {
            // A number with no command to repeat is an error. After a close command this also
            // prevents an endless loop, since that command would consume nothing.
            return;
        }
        const int count = ArgumentCount(command);
        double v[7] = {};
        bool flags[2] = {};
        // All arguments are read before anything is drawn, so an incomplete segment is dropped
        // whole. For arcs the fourth and fifth are flags: in "0110 0" they are 0 and 1, and the
        // end point is (10, 0).
        for (int i = 0; i < count; ++i) {
            const bool ok = command == 'a' || command == 'A' ? (i == 3 || i == 4 ? scanner.Flag(flags[i - 3]) : scanner.Number(v[i]))
                                                             : scanner.Number(v[i]);
            if (!ok) return;
        }
        const bool relative = std::islower(static_cast<unsigned char>(command));
        // Taken once, before the segment moves the current point, so that all the points of a
        // relative curve are measured from its start.
        const double ox = relative ? path.X() : 0, oy = relative ? path.Y() : 0;
        const char lower = char(std::tolower(static_cast<unsigned char>(command)));
        // A control point is reflected only after a curve of the same family; after any other
        // command the stored one is stale and the current point is used instead.
        const bool smoothCubic = previous == 'c' || previous == 's', smoothQuad = previous == 'q' || previous == 't';
        switch (lower) {
            case 'm':
                path.MoveTo(ox + v[0], oy + v[1]);
                // Further pairs after a move are lines: "M0 0 10 10" moves and then draws. The
                // case is kept so they stay relative or absolute.
                command = relative ? 'l' : 'L';
                break;
            case 'l': path.LineTo(ox + v[0], oy + v[1]); break;
            case 'h': path.LineTo(ox + v[0], path.Y()); break;
            case 'v': path.LineTo(path.X(), oy + v[0]); break;
            case 'c':
                path.CubicTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3], ox + v[4], oy + v[5]);
                controlX = ox + v[2];
                controlY = oy + v[3];
                break;
            case 's': {
                // Mirrors the previous second control point through the current point, so the
                // curves join smoothly: with the current point at 10 and the control at 8, the new
                // one is 12.
                const double x1 = smoothCubic ? 2 * path.X() - controlX : path.X();
                const double y1 = smoothCubic ? 2 * path.Y() - controlY : path.Y();
                path.CubicTo(x1, y1, ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                controlX = ox + v[0];
                controlY = oy + v[1];
                break;
            }
            case 'q':
                path.QuadTo(ox + v[0], oy + v[1], ox + v[2], oy + v[3]);
                controlX = ox + v[0];
                controlY = oy + v[1];
                break;
            case 't': {
                const double qx = smoothQuad ? 2 * path.X() - controlX : path.X();
                const double qy = smoothQuad ? 2 * path.Y() - controlY : path.Y();
                path.QuadTo(qx, qy, ox + v[0], oy + v[1]);
                // The reflected point is itself stored, so a chain of these commands keeps
                // reflecting from one to the next.
                controlX = qx;
                controlY = qy;
                break;
            }
            case 'a': path.ArcTo(v[0], v[1], v[2], flags[0], flags[1], ox + v[5], oy + v[6]); break;
            case 'z': path.Close(); break;
        }
        previous = lower == 'm' ? 'l' : lower;
    }
}

// --- Basic shapes

constexpr double kKappa = 0.5522847498307936;

// Four quarter arcs from the rightmost point, going first towards larger y. The last one ends
// where the first began, so Close() only marks the outline closed.
void AddEllipse(std::vector<SvgPath>& paths, double cx, double cy, double rx, double ry) {
    PathBuilder path(paths);
    path.MoveTo(cx + rx, cy);
    path.CubicTo(cx + rx, cy + ry * kKappa, cx + rx * kKappa, cy + ry, cx, cy + ry);
    path.CubicTo(cx - rx * kKappa, cy + ry, cx - rx, cy + ry * kKappa, cx - rx, cy);
    path.CubicTo(cx - rx, cy - ry * kKappa, cx - rx * kKappa, cy - ry, cx, cy - ry);
    path.CubicTo(cx + rx * kKappa, cy - ry, cx + rx, cy - ry * kKappa, cx + rx, cy);
    path.Close();
}

void AddRect(std::vector<SvgPath>& paths, double x, double y, double w, double h, double rx, double ry) {
    PathBuilder path(paths);
    if (rx <= 0 || ry <= 0) {
        path.MoveTo(x, y);
        path.LineTo(x + w, y);
        path.LineTo(x + w, y + h);
        path.LineTo(x, y + h);
        path.Close();
        return;
    }
    // A radius larger than half the side is cut back, so that opposite corners meet but don't
    // overlap.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    // Distance from the sharp corner to each control point: for a radius of 10 about 4.48.
    const double kx = rx * (1 - kKappa), ky = ry * (1 - kKappa);
    path.MoveTo(x + rx, y);
    path.LineTo(x + w - rx, y);
    path.CubicTo(x + w - kx, y, x + w, y + ky, x + w, y + ry);
    path.LineTo(x + w, y + h - ry);
    path.CubicTo(x + w, y + h - ky, x + w - kx, y + h, x + w - rx, y + h);
    path.LineTo(x + rx, y + h);
    path.CubicTo(x + kx, y + h, x, y + h - ky, x, y + h - ry);
    path.LineTo(x, y + ry);
    path.CubicTo(x, y + ky, x + kx, y, x + rx, y);
    path.Close();
}

void AddPoints(std::vector<SvgPath>& paths, std::string_view text, bool closed) {
    PathBuilder path(paths);
    Scanner scanner(text);
    double x = 0, y = 0;
    bool first = true;
    // Takes whole pairs only: "0,0 10,0 5" gives two points, and the odd number at the end is
    // dropped.
    while (scanner.Number(x) && scanner.Number(y)) {
        if (first) path.MoveTo(x, y);
        else path.LineTo(x, y);
        first = false;
    }
    if (closed) path.Close();
}

// --- The document walk

class Reader {
public:
    // The sizes serve as references for percentages: width for horizontal lengths, height for
    // vertical ones, and the diagonal divided by the square root of 2 for the rest. For a 100 by
    // 100 view that last value is 100 as well.
    Reader(SvgImage& image, double viewWidth, double viewHeight)
        : m_image(image), m_viewWidth(viewWidth), m_viewHeight(viewHeight),
          m_diagonal(std::hypot(viewWidth, viewHeight) / std::sqrt(2.0)) {}

    // Style comes by value, so changes reach the descendants but not siblings or the parent. False
    // means the nesting limit was passed and is handed straight up, which ends the whole read;
    // elements that aren't drawn return true.
    bool Walk(const pugi::xml_node& node, Style style, int depth) {
        if (depth > kMaxSvgNesting) return false;
        for (const pugi::xml_attribute& attribute : node.attributes())
            ApplyProperty(style, attribute.name(), attribute.value(), m_diagonal);
        // Applied after the plain attributes so that it overrides them, whatever their order in
        // the tag.
        if (const pugi::xml_attribute css = node.attribute("style")) ApplyStyleAttribute(style, css.value(), m_diagonal);
        style.opacity *= style.elementOpacity;
        // Reset so that children, which inherit this copy, don't multiply the same opacity again.
        // A parent and a child at 0.5 each give 0.25.
        style.elementOpacity = 1;
        if (const pugi::xml_attribute transform = node.attribute("transform"))
            style.transform = style.transform.After(ParseTransform(transform.value()));

        // Only containers are descended into. An element that is neither a container nor a known
        // shape is passed over together with its content.
        const std::string_view name = LocalName(node.name());
        if (name == "g" || name == "svg" || name == "a" || name == "switch") {
            for (const pugi::xml_node& child : node.children())
                if (child.type() == pugi::node_element && !Walk(child, style, depth + 1)) return false;
            return true;
        }
        std::vector<SvgPath> paths;
        if (name == "path") {
            ReadPathData(node.attribute("d").value(), paths);
        } else if (name == "rect") {
            const double w = Length(node, "width", m_viewWidth), h = Length(node, "height", m_viewHeight);
            if (w <= 0 || h <= 0) return true;
            const pugi::xml_attribute rxAttribute = node.attribute("rx"), ryAttribute = node.attribute("ry");
            double rx = Length(node, "rx", m_viewWidth), ry = Length(node, "ry", m_viewHeight);
            // A radius given for one direction only is used for both.
            if (rxAttribute && !ryAttribute) ry = rx;
            if (ryAttribute && !rxAttribute) rx = ry;
            AddRect(paths, Length(node, "x", m_viewWidth), Length(node, "y", m_viewHeight), w, h, rx, ry);
        } else if (name == "circle") {
            const double r = Length(node, "r", m_diagonal);
            if (r <= 0) return true;
            AddEllipse(paths, Length(node, "cx", m_viewWidth), Length(node, "cy", m_viewHeight), r, r);
        } else if (name == "ellipse") {
            const double rx = Length(node, "rx", m_viewWidth), ry = Length(node, "ry", m_viewHeight);
            if (rx <= 0 || ry <= 0) return true;
            AddEllipse(paths, Length(node, "cx", m_viewWidth), Length(node, "cy", m_viewHeight), rx, ry);
        } else if (name == "line") {
            // The builder's scope ends with this branch, so the line is in the vector before the
            // test for emptiness below.
            PathBuilder line(paths);
            line.MoveTo(Length(node, "x1", m_viewWidth), Length(node, "y1", m_viewHeight));
            line.LineTo(Length(node, "x2", m_viewWidth), Length(node, "y2", m_viewHeight));
        } else if (name == "polyline" || name == "polygon") {
            AddPoints(paths, node.attribute("points").value(), name == "polygon");
        } else {
            return true;
        }
        if (paths.empty()) return true;
        SvgShape shape;
        // Hidden shapes are stored too, marked as such, and so still count when the image size is
        // derived from the shapes.
        shape.visible = style.visible && style.displayed;
        shape.fill = Resolve(style.fill, style, style.fillOpacity);
        shape.stroke = Resolve(style.stroke, style, style.strokeOpacity);
        shape.strokeWidth = float(style.strokeWidth * style.transform.AverageScale());
        // Points are transformed only now, after the arcs and curves were built in local units.
        // Cubics stay exact under an affine transform of their points.
        for (SvgPath& path : paths)
            for (PointF& point : path.points) point = style.transform.Apply(point);
        shape.paths = std::move(paths);
        m_image.shapes.push_back(std::move(shape));
        return true;
    }

    // Drops a namespace prefix, so "svg:rect" is treated as "rect". The prefix itself isn't looked
    // at.
    static std::string_view LocalName(std::string_view name) {
        const std::size_t colon = name.find(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }

private:
    // A missing attribute and one that doesn't parse both count as 0.
    static double Length(const pugi::xml_node& node, const char* name, double reference) {
        const pugi::xml_attribute attribute = node.attribute(name);
        return attribute ? ParseLength(attribute.value(), reference).value_or(0) : 0;
    }

    SvgImage& m_image;
    double m_viewWidth, m_viewHeight, m_diagonal;
};

// The view box's transform into the viewport as preserveAspectRatio says (xMidYMid meet unless
// it says otherwise).
Matrix ViewBoxTransform(std::string_view aspect, double x, double y, double w, double h, double width, double height) {
    // Needs w and h above 0, which ParseSvg checks before calling.
    double sx = width / w, sy = height / h;
    aspect = Trimmed(aspect);
    if (aspect.starts_with("defer")) aspect = Trimmed(aspect.substr(5));
    if (aspect.starts_with("none")) return {sx, 0, 0, sy, -x * sx, -y * sy};
    const bool slice = aspect.find("slice") != std::string_view::npos;
    // The smaller scale fits the whole box inside the viewport, the larger one covers the
    // viewport. A 100 by 50 box in 200 by 200 has scales 2 and 4, so "meet" uses 2.
    const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
    double alignX = 0.5, alignY = 0.5;
    if (aspect.size() >= 8 && aspect[0] == 'x') {
        // The alignment has fixed positions, as in "xMidYMax": three letters after the 'x' and
        // three after the 'Y'. The size test above keeps both within the text.
        const std::string_view ax = aspect.substr(1, 3), ay = aspect.substr(5, 3);
        alignX = ax == "Min" ? 0 : ax == "Max" ? 1 : 0.5;
        alignY = ay == "Min" ? 0 : ay == "Max" ? 1 : 0.5;
    }
    // Moves the box's corner to the origin, then shares out the space left over. In the 200 by 200
    // example 100 units remain vertically, so centring shifts the content down by 50.
    return {s, 0, 0, s, -x * s + (width - w * s) * alignX, -y * s + (height - h * s) * alignY};
}

}  // namespace

// Returns null for empty input, malformed XML, a root other than svg, a bad view box, excessive
// nesting or a size that isn't positive and finite. Otherwise the caller owns the image, which
// doesn't depend on the text or the document any more.
std::unique_ptr<SvgImage> ParseSvg(const char* text, std::size_t length) {
    if (!text || length == 0) return nullptr;
    pugi::xml_document document;
    // No DOCTYPE is read, so no entity is declared: only the five predefined ones and character
    // references are expanded, and nothing outside the text is ever loaded.
    const unsigned options = pugi::parse_default & ~pugi::parse_doctype;
    if (!document.load_buffer(text, length, options, pugi::encoding_auto)) return nullptr;
    const pugi::xml_node root = document.document_element();
    if (Reader::LocalName(root.name()) != "svg") return nullptr;

    double viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    bool hasViewBox = false;
    if (const pugi::xml_attribute viewBox = root.attribute("viewBox")) {
        Scanner scanner(viewBox.value());
        if (!scanner.Number(viewX) || !scanner.Number(viewY) || !scanner.Number(viewW) || !scanner.Number(viewH))
            return nullptr;
        // The view box's sides are divisors in ViewBoxTransform, so neither may be 0.
        if (!(viewW > 0) || !(viewH > 0)) return nullptr;
        hasViewBox = true;
    }
    // A missing size falls back to the view box's, and a percentage is taken of it. An empty
    // result means that the size must come from the shapes.
    const auto size = [&](const char* name, double viewSize) -> std::optional<double> {
        const pugi::xml_attribute attribute = root.attribute(name);
        if (!attribute) return hasViewBox ? std::optional<double>(viewSize) : std::nullopt;
        return ParseLength(attribute.value(), hasViewBox ? viewSize : 0);
    };
    std::optional<double> width = size("width", viewW), height = size("height", viewH);

    auto image = std::make_unique<SvgImage>();
    Style style;
    if (hasViewBox && width && height && *width > 0 && *height > 0)
        style.transform = ViewBoxTransform(root.attribute("preserveAspectRatio").value(), viewX, viewY, viewW, viewH,
                                           *width, *height);
    // Percentages inside the drawing refer to the view box's units, not to the outer size, because
    // the view box transform is applied to the shapes afterwards.
    Reader reader(*image, hasViewBox ? viewW : width.value_or(0), hasViewBox ? viewH : height.value_or(0));
    if (!reader.Walk(root, style, 0)) return nullptr;

    if (!width || !height) {
        // Neither a size nor a view box: the image reaches as far as its shapes.
        float right = 0, bottom = 0;
        // The extent grows from 0, so nothing left of or above the origin adds to it. Control
        // points count like end points, so a curve may reach less far than the size found.
        for (const SvgShape& shape : image->shapes)
            for (const SvgPath& path : shape.paths)
                for (const PointF& point : path.points) {
                    right = std::max(right, point.X);
                    bottom = std::max(bottom, point.Y);
                }
        if (!width) width = right;
        if (!height) height = bottom;
    }
    // Written as a negated comparison so that NaN is refused along with 0 and negative sizes.
    if (!(*width > 0) || !(*height > 0) || !std::isfinite(*width) || !std::isfinite(*height)) return nullptr;
    image->width = float(*width);
    image->height = float(*height);
    return image;
}
