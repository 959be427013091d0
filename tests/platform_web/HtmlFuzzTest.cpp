/*
 * Runs the fuzz entry point from ordinary tests: on the files of a corpus directory, whole and
 * truncated, and on empty, binary and noisy input. The entry's result is not looked at; what is
 * asked is that each call returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> corpus() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KABEMI_HTML_CORPUS)) files.push_back(entry.path());
    // Directory iteration has no set order; sorting keeps the cases in a steady one.
    std::sort(files.begin(), files.end());
    return files;
}

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void run(const std::string& bytes) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

class HtmlCorpusTest : public ::testing::TestWithParam<std::filesystem::path> {};

// Each page whole, and cut at every eighth of its length (half a tag, half a character).
TEST_P(HtmlCorpusTest, SurvivesThePageAndItsTruncations) {
    const std::string page = read(GetParam());
    ASSERT_FALSE(page.empty());
    run(page);
    for (int eighth = 1; eighth < 8; ++eighth) run(page.substr(0, page.size() * eighth / 8));
}

INSTANTIATE_TEST_SUITE_P(Malformed, HtmlCorpusTest, ::testing::ValuesIn(corpus()),
                         [](const auto& info) { return info.param.stem().string(); });

TEST(HtmlFuzzTest, SurvivesEmptyAndBinaryInput) {
    run("");
    // The explicit length keeps the zero bytes, at which a plain literal would end: ten characters
    // and the terminator.
    run(std::string("\0\0\0<\0html>", 11));
    std::string noise;
    // 131 is odd, so the bytes (7, 138, 13, ...) run through all 256 values before repeating, 16
    // times in 4096.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 131 + 7) % 256);
    run(noise);
}

}  // namespace
