#pragma once
// The 18 node images of the function-block tree (16 x 16 pixels), drawn at run time. Each is
// painted on the mask colour 0xC0C0C0, which then becomes transparent.
#include <QPixmap>

namespace NodeImages {

constexpr int Count = 18;
constexpr int Size = 16;
constexpr unsigned MaskColor = 0xC0C0C0;  // the same in RGB and in 0x00BBGGRR

// Image index 1..Count; any other index gives a null pixmap.
QPixmap Image(int index);

}  // namespace NodeImages
