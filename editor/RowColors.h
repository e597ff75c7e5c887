#pragma once
// Colours given as 0x00BBGGRR values, where a value with the top bit set names a system
// colour (0x8000000F button face, 0x80000011 gray text), turned into the colours to paint.
#include <QColor>
#include <QPalette>

#include <cstdint>

namespace RowColors {

QColor ToQColor(uint32_t color, const QPalette& palette);

}  // namespace RowColors
