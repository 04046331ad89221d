#pragma once
// The value an output handed out last: pulls get a borrowed pointer, so the component keeps the
// object until the output hands out the next one or the value is cleared.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "catalogue/ConnectorTypes.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class HeldPinValue {
public:
    // Each frees the value held before and answers the new one.
    Gdiplus::Bitmap* Hold(std::unique_ptr<Gdiplus::Bitmap> bitmap);
    std::vector<float>* Hold(std::unique_ptr<std::vector<float>> values);
    std::vector<std::int32_t>* Hold(std::unique_ptr<std::vector<std::int32_t>> values);
    std::vector<CString>* Hold(std::unique_ptr<std::vector<CString>> texts);
    Gdiplus::RectF* Hold(std::unique_ptr<Gdiplus::RectF> area);

    void Clear();
    // The connector type of what is held; 0 when nothing is.
    ConnectorTypeId GetType() const { return m_type; }
    bool IsEmpty() const { return m_type == 0; }

private:
    template <typename T>
    T* Store(std::unique_ptr<T> value, ConnectorTypeId type);

    ConnectorTypeId m_type = 0;
    std::variant<std::monostate, std::unique_ptr<Gdiplus::Bitmap>, std::unique_ptr<std::vector<float>>,
                 std::unique_ptr<std::vector<std::int32_t>>, std::unique_ptr<std::vector<CString>>,
                 std::unique_ptr<Gdiplus::RectF>>
        m_value;
};
