/*
 * Stands in for a display with one cairo image for the pixels and a small record per window
 * handle. CreateNative sets a record up and DestroyNative drops it, while a window's place is
 * never stored: ClientOrigin and VisibleRect work it out from the CWnd tree and the host
 * rectangles at each call. BeginPaint hands out a clipped view of the image and EndPaint gives it
 * back, after which GetPixel and Capture can read the result. Menus, drag images and tooltips are
 * recorded, not drawn.
 */
#include "window/HeadlessScreen.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/gdiplus/Bitmap.h"
#include "window/CMenu.h"
#include "window/CWnd.h"

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return IsEmpty(r) ? RECT{} : r;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT ScreenRect(const CWnd& window, POINT origin) {
    RECT client;
    window.GetClientRect(&client);
    return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

void CollectTexts(const CMenu& menu, int depth, std::vector<CString>& texts) {
    for (const MenuItem& item : menu.GetItems()) {
        texts.push_back(CString(std::string(size_t(depth), ' ').c_str()) + item.text);
        if (item.popup) CollectTexts(*item.popup, depth + 1, texts);
    }
}

}  // namespace

HeadlessScreen::HeadlessScreen() { SetScreenSize(1920, 1080); }

HeadlessScreen::~HeadlessScreen() {
    if (m_screen) cairo_surface_destroy(m_screen);
}

void HeadlessScreen::SetScreenSize(int width, int height) {
    if (m_screen) cairo_surface_destroy(m_screen);
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    m_workArea = RECT{0, 0, m_width, m_height};
    Clear(0xFF000000);
}

void HeadlessScreen::Clear(Gdiplus::ARGB colour) {
    cairo_t* cr = cairo_create(m_screen);
    // SOURCE replaces the old pixels, alpha included; the default operator would blend a
    // translucent colour over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0,
                          (colour >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

// Cairo's ARGB32 stores colour multiplied by alpha, so this divides it back out to give a plain
// ARGB value. Points off the screen read as 0.
Gdiplus::ARGB HeadlessScreen::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    cairo_surface_flush(m_screen);
    const auto* row = cairo_image_surface_get_data(m_screen) + std::ptrdiff_t(y) * cairo_image_surface_get_stride(m_screen);
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    const std::uint32_t a = p >> 24;
    // Alpha 0 would divide by zero below, and at 255 the stored colour already equals the plain
    // one.
    if (a == 0 || a == 255) return a ? p : 0;
    // Divides with rounding: a stored 64 under alpha 128 gives (64 * 255 + 64) / 128 = 128. The
    // cap keeps the result within its 8 bits.
    auto un = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

std::unique_ptr<Gdiplus::Bitmap> HeadlessScreen::Capture(const RECT& screenRect) const {
    // An inverted rectangle gives a size of 0 rather than a negative one. Parts beyond the screen
    // come out transparent, as GetPixel answers 0 there.
    const int width = std::max(0, int(screenRect.right - screenRect.left));
    const int height = std::max(0, int(screenRect.bottom - screenRect.top));
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y, Gdiplus::Color(GetPixel(screenRect.left + x, screenRect.top + y)));
    return bitmap;
}

HWND HeadlessScreen::AddHostWindow(const RECT& screenRect) {
    const HWND host = reinterpret_cast<HWND>(m_nextHost);
    // Ids run 0x400001, 0x400011, 0x400021 and start over not even in Reset, so an old id can't
    // name a newer host.
    m_nextHost += 0x10;
    m_hosts[host] = screenRect;
    return host;
}

void HeadlessScreen::RemoveHostWindow(HWND host) { m_hosts.erase(host); }

bool HeadlessScreen::IsTopmost(HWND hwnd) const {
    auto it = m_natives.find(hwnd);
    return it != m_natives.end() && it->second.topmost;
}

bool HeadlessScreen::IsNativeVisible(HWND hwnd) const {
    auto it = m_natives.find(hwnd);
    return it != m_natives.end() && it->second.visible;
}

HCURSOR HeadlessScreen::GetCursorOf(HWND hwnd) const {
    auto it = m_natives.find(hwnd);
    return it == m_natives.end() ? nullptr : it->second.cursor;
}

bool HeadlessScreen::RegisterDropTarget(CWnd& window, IDropTarget* target) {
    auto it = m_natives.find(window.m_hWnd);
    if (it == m_natives.end()) return false;
    it->second.dropTarget = target;
    return true;
}

void HeadlessScreen::RevokeDropTarget(CWnd& window) {
    auto it = m_natives.find(window.m_hWnd);
    if (it != m_natives.end()) it->second.dropTarget = nullptr;
}

IDropTarget* HeadlessScreen::GetDropTarget(HWND hwnd) const {
    auto it = m_natives.find(hwnd);
    return it == m_natives.end() ? nullptr : it->second.dropTarget;
}

// Window records, pixels, screen size and work area stay as they are, so windows that still exist
// keep their records across a reset.
void HeadlessScreen::Reset() {
    m_menuAnswers.clear();
    m_shownMenus.clear();
    m_hosts.clear();
    m_pointer = POINT{};
    m_pointerShown = true;
    m_menuItemHeight = kDefaultMenuItemHeight;
    m_foreignFocus = nullptr;
    m_dragImageShown = false;
    m_dragImageAt = POINT{};
    m_dragImageSize = SIZE{};
    m_toolTipShown = false;
    m_toolTipText.Empty();
}

// A window without a native parent passes; otherwise the parent must be a host added by
// AddHostWindow and not yet removed. The error text is written only on failure.
bool HeadlessScreen::ParentExists(const CWnd& window, CString& error) const {
    const std::uintptr_t native = window.GetNativeParent();
    if (!native || m_hosts.count(reinterpret_cast<HWND>(native))) return true;
    error.Format("the parent window 0x%llx does not exist", static_cast<unsigned long long>(native));
    return false;
}

bool HeadlessScreen::CreateNative(CWnd& window, CString& error) {
    // Checked first, so a refused window leaves no new record behind.
    if (!ParentExists(window, error)) return false;
    Native& native = m_natives[window.m_hWnd];
    native = Native{};
    native.topmost = (window.GetExStyle() & WS_EX_TOPMOST) != 0;
    return true;
}

void HeadlessScreen::DestroyNative(CWnd& window) { m_natives.erase(window.m_hWnd); }

void HeadlessScreen::ShowNative(CWnd& window, bool show) { m_natives[window.m_hWnd].visible = show; }

// Nothing needs moving here: positions are computed from the window on demand, so only the new
// parent's existence matters.
bool HeadlessScreen::ReparentNative(CWnd& window, CString& error) { return ParentExists(window, error); }

// Adds up placements recursively to the outermost parent, whose host rectangle, if it has one,
// supplies the last offset. A child at (10, 20) in a window at (5, 5) on a host at (100, 50) has
// its origin at (115, 75).
POINT HeadlessScreen::ClientOrigin(const CWnd& window) {
    const RECT placement = window.GetPlacement();
    POINT origin{placement.left, placement.top};
    if (const CWnd* parent = window.GetParent()) {
        const POINT base = ClientOrigin(*parent);
        origin.x += base.x;
        origin.y += base.y;
    } else if (auto host = m_hosts.find(reinterpret_cast<HWND>(window.GetNativeParent())); host != m_hosts.end()) {
        origin.x += host->second.left;
        origin.y += host->second.top;
    }
    return origin;
}

RECT HeadlessScreen::VisibleRect(const CWnd& window) {
    RECT visible = Intersect(ScreenRect(window, ClientOrigin(window)), RECT{0, 0, m_width, m_height});
    const CWnd* top = &window;
    for (const CWnd* parent = window.GetParent(); parent; parent = parent->GetParent()) {
        visible = Intersect(visible, ScreenRect(*parent, ClientOrigin(*parent)));
        top = parent;
    }
    if (auto host = m_hosts.find(reinterpret_cast<HWND>(top->GetNativeParent())); host != m_hosts.end())
        visible = Intersect(visible, host->second);
    return visible;
}

cairo_surface_t* HeadlessScreen::BeginPaint(CWnd& window) {
    const RECT visible = VisibleRect(window);
    if (IsEmpty(visible)) return nullptr;
    const POINT origin = ClientOrigin(window);
    // Drawing through this view lands in the screen image and is cut off at the view's edges,
    // which is what clips a window to its parents.
    cairo_surface_t* surface = cairo_surface_create_for_rectangle(m_screen, visible.left, visible.top, visible.right - visible.left,
                                                                  visible.bottom - visible.top);
    // Client (0, 0) lies at the window's origin, which may be left of or above what is visible.
    cairo_surface_set_device_offset(surface, origin.x - visible.left, origin.y - visible.top);
    return surface;
}

void HeadlessScreen::EndPaint(CWnd&, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    cairo_surface_mark_dirty(m_screen);
}

void HeadlessScreen::CursorChanged(CWnd& window) {
    auto it = m_natives.find(window.m_hWnd);
    if (it != m_natives.end()) it->second.cursor = window.GetShownCursor();
}

bool HeadlessScreen::WarpPointer(POINT screenPoint) {
    m_pointer = screenPoint;
    return true;
}

bool HeadlessScreen::GetPointer(POINT& screenPoint) {
    screenPoint = m_pointer;
    return true;
}

HWND HeadlessScreen::WindowAt(POINT screenPoint) {
    // Topmost trees over the others, children over their parents, later windows over earlier ones.
    HWND best = nullptr;
    std::tuple<bool, int, HWND> bestKey{};
    for (auto& [hwnd, native] : m_natives) {
        CWnd* window = CWnd::FromHandle(hwnd);
        if (!window || !window->IsWindowVisible() || !Contains(VisibleRect(*window), screenPoint)) continue;
        int depth = 0;
        const CWnd* root = window;
        // Counts the parents while root climbs to the outermost one. The topmost flag is read from
        // root, so a child shares its tree's rank.
        for (const CWnd* p = window->GetParent(); p; p = p->GetParent(), ++depth) root = p;
        const std::tuple<bool, int, HWND> key{IsTopmost(root->m_hWnd), depth, hwnd};
        // Tuples compare left to right: (true, 0) of a topmost root beats (false, 3) of a deep
        // child in another tree.
        if (!best || key > bestKey) {
            best = hwnd;
            bestKey = key;
        }
    }
    return best;
}

void HeadlessScreen::ShowDragImage(cairo_surface_t* picture, POINT screenTopLeft) {
    // Width and height can be asked of image surfaces only, so a picture of another type counts as
    // not shown.
    m_dragImageShown = picture && cairo_surface_get_type(picture) == CAIRO_SURFACE_TYPE_IMAGE;
    m_dragImageAt = screenTopLeft;
    m_dragImageSize = m_dragImageShown ? SIZE{cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)} : SIZE{};
}

void HeadlessScreen::ShowToolTip(const CString& text, cairo_surface_t* picture, POINT screenTopLeft) {
    m_toolTipShown = picture != nullptr;
    m_toolTipText = text;
    m_toolTipAt = screenTopLeft;
}

UINT_PTR HeadlessScreen::TrackPopupMenu(const CMenu& menu, POINT screenPoint, CWnd* owner) {
    ShownMenu shown;
    shown.at = screenPoint;
    shown.owner = owner ? owner->m_hWnd : nullptr;
    CollectTexts(menu, 0, shown.texts);
    // The menu is recorded before an answer is looked for, so dismissed menus show up in
    // GetShownMenus too. Answers are used in the order scripted: after 5 and 7, three calls return
    // 5, 7 and 0.
    m_shownMenus.push_back(std::move(shown));
    if (m_menuAnswers.empty()) return 0;
    const UINT_PTR answer = m_menuAnswers.front();
    m_menuAnswers.pop_front();
    return answer;
}
