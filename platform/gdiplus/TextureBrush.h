#pragma once
// A brush that repeats an image (tiled, flipped or once), placed by its own transform. The brush
// keeps a copy of the image as it was when the brush was made.
#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

class Image;
class ImageAttributes;

class TextureBrush : public Brush {
public:
    explicit TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
    TextureBrush(Image* image, WrapMode wrapMode, const RectF& dstRect);
    TextureBrush(Image* image, WrapMode wrapMode, REAL dstX, REAL dstY, REAL dstWidth, REAL dstHeight);
    TextureBrush(Image* image, const RectF& dstRect, const ImageAttributes* imageAttributes = nullptr);
    ~TextureBrush() override;

    Brush* Clone() const override { return new TextureBrush(*this); }

    Status SetWrapMode(WrapMode wrapMode);
    WrapMode GetWrapMode() const { return m_wrapMode; }
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    cairo_pattern_t* CreatePattern(const double* userToDevice) const override;

private:
    TextureBrush(const TextureBrush& other);
    void Init(Image* image, const RectF* srcRect);
    void BuildTile();

    cairo_surface_t* m_source = nullptr;  // the image part, shared by copies (never changed)
    cairo_surface_t* m_tile = nullptr;
    WrapMode m_wrapMode = WrapModeTile;
    Matrix m_transform;
};

}  // namespace Gdiplus
