// Everything the generator reads: the layouts of all skinned windows (one language folder is
// enough, the rectangles are the same in both) and the number of buttons of the product.
#pragma once

#include "skin_definition.h"

#include <QRect>

namespace vel {

struct SkinSet {
    SkinDefinition main;
    SkinDefinition advanced;
    SkinDefinition macro;
    SkinDefinition lighting;
    SkinDefinition warning;
    SkinDefinition keyset;
    QRect repeatEdit;
    QRect groupList;
    QRect stepList;
    int buttonCount = 0;
};

} // namespace vel
