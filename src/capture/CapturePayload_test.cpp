#include "capture/CapturePayload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orbel {
namespace {

TEST(CapturePayload, IsCompactJsonWithExactlyTheImageAndTheQuestion) {
    const std::string url = "data:image/png;base64,iVBORw0KGgo+/A==";
    const std::string question = "Why \"this\"?\nÜber\ttabs";
    const std::string text = capturePayload(url, question);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    const auto parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_object());
    EXPECT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed.at("imageBase64"), url);
    EXPECT_EQ(parsed.at("question"), question);
}

}  // namespace
}  // namespace orbel
