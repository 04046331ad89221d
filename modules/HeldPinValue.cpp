/*
 * Keeps one heap object of varying type together with its connector type, so that a borrowed
 * pointer stays good until the next Hold or Clear. The Hold overloads differ just in the type id
 * they pass to Store.
 */
#include "modules/HeldPinValue.h"

using namespace connector_types;

template <typename T>
T* HeldPinValue::Store(std::unique_ptr<T> value, ConnectorTypeId type) {
    // Clearing first means that a null value leaves the holder empty with type 0, not with the old
    // object.
    Clear();
    if (!value) return nullptr;
    T* pointer = value.get();
    m_value = std::move(value);
    m_type = type;
    return pointer;
}

Gdiplus::Bitmap* HeldPinValue::Hold(std::unique_ptr<Gdiplus::Bitmap> bitmap) {
    return Store(std::move(bitmap), kBitmap);
}
std::vector<float>* HeldPinValue::Hold(std::unique_ptr<std::vector<float>> values) {
    return Store(std::move(values), kFloatArray);
}
std::vector<std::int32_t>* HeldPinValue::Hold(std::unique_ptr<std::vector<std::int32_t>> values) {
    return Store(std::move(values), kIntArray);
}
std::vector<CString>* HeldPinValue::Hold(std::unique_ptr<std::vector<CString>> texts) {
    return Store(std::move(texts), kStringArray);
}
Gdiplus::RectF* HeldPinValue::Hold(std::unique_ptr<Gdiplus::RectF> area) { return Store(std::move(area), kArea); }

void HeldPinValue::Clear() {
    m_value = std::monostate{};
    m_type = 0;
}
