// The order book statuses' pictures (16 x 16) and their image combo erOrderBookStatusImageComboBox:
// the list's status cell, the editor's status and every other screen that shows a book's status
// draw the same picture. A status whose orders still lack invoices (12, 13, 16, 17) has a picture
// of its own: its invoiced sibling's with a red corner.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/Variant.h"

class TpulImageList;
class TgarImageComboBoxProperties;

// The colour of a status's picture (0xAARRGGBB; 0 for no status): booked blue, invoiced orange,
// prepaid yellow, paid green, annulled grey, enough in the wallet teal, closed dark green,
// availability requests violet.
uint32_t OrderBookStatusMarkColor(const Variant& Status);
// The statuses of the combo in its order.
const std::vector<int32_t>& OrderBookStatusComboValues();
// The images, made on first use; they live as long as the application object.
TpulImageList* OrderBookStatusImages();
// The index of a status's picture in OrderBookStatusImages(); -1 for a status the combo does not
// hold (an empty value, an availability request).
int OrderBookStatusImageIndex(const Variant& Status);
// The combo's properties (items with captions and pictures), made on first use like the images;
// an editor or a grid column assigns or shares them.
TgarImageComboBoxProperties* OrderBookStatusImageComboProperties();

// The picture of a book's customer tourist (a person's head and shoulders) and the properties of a
// column of that mark: True shows the picture, anything else nothing.
TgarImageComboBoxProperties* OrderBookCustomerImageProperties();
