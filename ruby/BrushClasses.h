#pragma once
// The Ruby brush classes (Brush, LinearGradientBrush, PathGradientBrush, TextureBrush,
// HatchBrush), each object owning one GDI+ brush, and the methods the gradient and texture
// brushes share. Interpreter thread.
#include <ruby.h>

#include <vector>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Color.h"
#include "ruby/ColorClass.h"
#include "ruby/RubyInterpreterHost.h"
#include "ruby/RubyValue.h"
#include "ruby/RubyWrappedObject.h"

void DefineBrushClass(RubyInterpreterHost& host);
void DefineLinearGradientBrushClass(RubyInterpreterHost& host);
void DefinePathGradientBrushClass(RubyInterpreterHost& host);
void DefineTextureBrushClass(RubyInterpreterHost& host);
void DefineHatchBrushClass(RubyInterpreterHost& host);

// The brush of an object of one of the five classes; null for anything else.
const Gdiplus::Brush* RubyBrushArg(RubyValue value);

// The five classes share one data type; each checks that the brush is of its own kind.
extern const rb_data_type_t BrushDataType;

template <typename B>
B* BrushRecord(VALUE self, Gdiplus::BrushType type) {
    Gdiplus::Brush* brush = WrappedRecord<Gdiplus::Brush>(self, BrushDataType);
    return brush && brush->GetType() == type ? static_cast<B*>(brush) : nullptr;
}

inline VALUE AllocateEmptyBrush(VALUE klass) { return WrapRecord(klass, BrushDataType, nullptr); }

// initialize_copy of the brushes whose objects only their class methods make: a clone of a
// brush of the same kind.
template <typename B, Gdiplus::BrushType Type>
VALUE CopyBrush(VALUE self, VALUE source) {
    const B* brush = BrushRecord<B>(source, Type);
    WrappedRecord<Gdiplus::Brush>(self, BrushDataType);
    if (self != source) ReplaceRecord<Gdiplus::Brush>(self, brush ? brush->Clone() : nullptr);
    return self;
}

// The methods LinearGradientBrush and PathGradientBrush share; the transforms TextureBrush
// shares too.
template <typename B, Gdiplus::BrushType Type>
struct GradientBrushMethods {
    static B* Self(VALUE self) { return BrushRecord<B>(self, Type); }

    static VALUE SetBlend(VALUE self, VALUE pairs) {
        B* brush = Self(self);
        if (!brush || !RB_TYPE_P(pairs, T_ARRAY)) return Qnil;
        std::vector<float> factors, positions;
        for (long i = 0; i < RARRAY_LEN(pairs); ++i) {
            float factor = 0, position = 0;
            if (!RubyArgToPoint(rb_ary_entry(pairs, i), 1.0f, factor, position)) continue;
            factors.push_back(factor);
            positions.push_back(position);
        }
        if (!factors.empty()) brush->SetBlend(factors.data(), positions.data(), Gdiplus::INT(factors.size()));
        return Qnil;
    }

    static VALUE SetBlendTriangularShape(VALUE self, VALUE focus, VALUE scale) {
        if (B* brush = Self(self)) brush->SetBlendTriangularShape(RubyArgToFloat(focus), RubyArgToFloat(scale));
        return Qnil;
    }

    static VALUE SetBlendBellShape(VALUE self, VALUE focus, VALUE scale) {
        if (B* brush = Self(self)) brush->SetBlendBellShape(RubyArgToFloat(focus), RubyArgToFloat(scale));
        return Qnil;
    }

    static VALUE SetInterpolationColors(VALUE self, VALUE pairs) {
        B* brush = Self(self);
        if (!brush || !RB_TYPE_P(pairs, T_ARRAY)) return Qnil;
        std::vector<Gdiplus::Color> colors;
        std::vector<float> positions;
        for (long i = 0; i < RARRAY_LEN(pairs); ++i) {
            const VALUE pair = rb_ary_entry(pairs, i);
            Gdiplus::ARGB argb = 0;
            if (!RB_TYPE_P(pair, T_ARRAY) || RARRAY_LEN(pair) < 2 || !RubyColorArg(rb_ary_entry(pair, 0), argb)) continue;
            colors.emplace_back(argb);
            positions.push_back(RubyArgToFloat(rb_ary_entry(pair, 1)));
        }
        if (!colors.empty()) brush->SetInterpolationColors(colors.data(), positions.data(), Gdiplus::INT(colors.size()));
        return Qnil;
    }

    static VALUE RotateTransform(VALUE self, VALUE angle) {
        if (B* brush = Self(self)) brush->RotateTransform(RubyArgToFloat(angle), Gdiplus::MatrixOrderPrepend);
        return Qnil;
    }

    static VALUE ScaleTransform(VALUE self, VALUE sx, VALUE sy) {
        if (B* brush = Self(self))
            brush->ScaleTransform(RubyArgToFloat(sx), RubyArgToFloat(sy), Gdiplus::MatrixOrderPrepend);
        return Qnil;
    }

    static VALUE TranslateTransform(VALUE self, VALUE dx, VALUE dy) {
        if (B* brush = Self(self))
            brush->TranslateTransform(RubyArgToFloat(dx), RubyArgToFloat(dy), Gdiplus::MatrixOrderPrepend);
        return Qnil;
    }

    static VALUE ResetTransform(VALUE self) {
        if (B* brush = Self(self)) brush->ResetTransform();
        return Qnil;
    }

    static void DefineTransforms(VALUE klass) {
        rb_define_method(klass, "rotateTransform", RUBY_METHOD_FUNC(RotateTransform), 1);
        rb_define_method(klass, "scaleTransform", RUBY_METHOD_FUNC(ScaleTransform), 2);
        rb_define_method(klass, "translateTransform", RUBY_METHOD_FUNC(TranslateTransform), 2);
        rb_define_method(klass, "resetTransform", RUBY_METHOD_FUNC(ResetTransform), 0);
    }

    static void DefineBlends(VALUE klass) {
        rb_define_method(klass, "setBlend", RUBY_METHOD_FUNC(SetBlend), 1);
        rb_define_method(klass, "setBlendTriangularShape", RUBY_METHOD_FUNC(SetBlendTriangularShape), 2);
        rb_define_method(klass, "setBlendBellShape", RUBY_METHOD_FUNC(SetBlendBellShape), 2);
        rb_define_method(klass, "setInterpolationColors", RUBY_METHOD_FUNC(SetInterpolationColors), 1);
    }
};

// The lower-cased text of a word argument.
inline CString LowerWord(VALUE value) {
    CString text = RubyArgToText(value);
    text.MakeLower();
    return text;
}

inline CString UpperWord(VALUE value) {
    CString text = RubyArgToText(value);
    text.MakeUpper();
    return text;
}

struct WordValue {
    const char* word;
    int value;
};

// The value of the word the whole text equals; fallback for any other text.
template <std::size_t N>
int ValueOfWord(const CString& text, const WordValue (&table)[N], int fallback) {
    for (const WordValue& entry : table)
        if (text == entry.word) return entry.value;
    return fallback;
}
