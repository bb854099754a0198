#pragma once

#include "platform/UnicodeText.h"

namespace orbel {

// Segmentation and character properties from ICU, shared by every platform that ships it.
class IcuUnicodeText final : public UnicodeText {
public:
    std::vector<TextCharacter> characters(std::string_view utf8) const override;
    bool hasNumericType(char32_t scalar) const override;
};

}  // namespace orbel
