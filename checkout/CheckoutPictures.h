#pragma once
// The four pictures of the checkout windows' image list, drawn at run time as 24-bit
// images: 1 an unlit pilot lamp and 2 the same lamp lit (271 x 284 pixels), 3 a selector
// switch turned off and 4 the same switch turned on (283 x 283 pixels).
#include <QPixmap>
#include <QSize>

#include <vector>

namespace CheckoutPictures {

constexpr int Count = 4;
inline constexpr QSize LampSize{271, 284};
inline constexpr QSize SwitchSize{283, 283};

// Picture index 1..Count; any other index gives a null pixmap.
QPixmap Image(int index);
// All four, picture 1 at position 0.
std::vector<QPixmap> ImageList();

}  // namespace CheckoutPictures
