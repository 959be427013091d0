/*
 * Checks how text files are read from disk, normalized, held by name and split into tables. The
 * tests write raw bytes into a temporary textfile folder, load them by name through a TextManager,
 * then look at the held text or at the tables Pro builds from it. The text is taken when addFile
 * runs, so a file has to be written before that call.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "lib/Pro.h"
#include "platform/Files.h"
#include "system/text/TextManager.h"

namespace fs = std::filesystem;

class TextFiles : public ::testing::Test {
protected:
    // Names are looked up in the textfile folder under the second path, so that folder is made
    // before a test writes into it.
    TextFiles() : files(dir / "private", dir.path()) { fs::create_directories(dir / "textfile"); }
    void write(const std::string& name, const std::string& bytes) { writeFile(dir / "textfile" / name, bytes); }
    // Declared before files because members are built in declaration order and files takes its
    // paths from dir.
    TempDir dir;
    platform::Files files;
};

TEST_F(TextFiles, LineEndsBecomeCarriageReturnsAndTheEndsAreTrimmed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // CRLF, LF and a lone CR each become one CR, and a leading byte order mark is dropped. In
    // mixed.txt the inner CRLF plus LF gives two CRs, so the blank line between a and b stays,
    // while spaces and line ends at both ends go. Tabs and wide spaces are kept.
    const Case cases[] = {
        {"crlf.txt", "\xEF\xBB\xBF" "a\tb\r\nc\td\r\n", "a\tb\rc\td"},
        {"lf.txt", "a\tb\nc\td\n\n\n", "a\tb\rc\td"},
        {"cr.txt", "a\tb\rc\td\r", "a\tb\rc\td"},
        {"mixed.txt", "  \r\n a\r\n\nb \n\r ", "a\r\rb"},
        {"tabs.txt", "\tfirst\tlast\t\n", "\tfirst\tlast\t"},
        {"wide.txt", "\xE3\x80\x80x\xE3\x80\x80\n", "\xE3\x80\x80x\xE3\x80\x80"},
        {"blank.txt", " \r\n\r\n ", ""},
    };
    TextManager manager(files);
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        manager.addFile(c.name);
        EXPECT_EQ(manager.getLoadText(c.name), c.text) << c.name;
    }
}

TEST_F(TextFiles, CrLfAndLfFilesGiveTheSameRows) {
    write("quest.txt", "\xEF\xBB\xBF" "101号室 a\tnext\t1\tq\r\nnext\tnext\t2\tq2\r\n");
    write("words.txt", "101号室 a\tnext\t1\tq\nnext\tnext\t2\tq2\n");
    TextManager manager(files);
    manager.addFile("quest.txt");
    manager.addFile("words.txt");
    Pro pro(manager);
    EXPECT_EQ(pro._textSetVecVecString("quest.txt"), pro._textSetVecVecString("words.txt"));
    EXPECT_EQ(pro._textSetVecVecString("quest.txt").size(), 3u);  // entry 0 and two rows
    EXPECT_EQ(pro._textSetVecVecString("quest.txt")[1][1], "101号室 a");
}

TEST_F(TextFiles, UnreadFilesReadAsEmpty) {
    TextManager manager(files);
    // A name that was not added and a file that does not exist both read as empty text; loadFlg on
    // the loader is what shows the failed read.
    EXPECT_EQ(manager.getLoadText("quest.txt"), "");
    manager.addFile("missing.txt");
    EXPECT_EQ(manager.getLoadText("missing.txt"), "");
    TextLoader loader("missing.txt", files);
    EXPECT_EQ(loader.loadFlg, 0);
}

TEST_F(TextFiles, ClearingEmptiesTheTextAndAddingAgainReplacesTheLoader) {
    write("a.txt", "one");
    TextManager manager(files);
    manager.addFile("a.txt");
    write("a.txt", "two");
    EXPECT_EQ(manager.getLoadText("a.txt"), "one");
    manager.clearAllText();
    EXPECT_EQ(manager.getLoadText("a.txt"), "");
    manager.addFile("a.txt");
    EXPECT_EQ(manager.getLoadText("a.txt"), "two");

    TextLoader loader("a.txt", files);
    EXPECT_EQ(loader.loadFlg, 1);
    loader.clearText();
    EXPECT_EQ(loader.getText(), "");
    // loadFlg records that the file was read, so it stays 1 after the text is cleared.
    EXPECT_EQ(loader.loadFlg, 1);
}

TEST_F(TextFiles, NumberReadersConvertEveryLine) {
    write("n.txt", "3\n-2.5\nx\n7\t8\n0");
    TextManager manager(files);
    manager.addFile("n.txt");
    Pro pro(manager);
    // Entry 0 is padding, so line n is at index n. -2.5 is cut towards zero to -2, and a line that
    // is not one number, such as x or the two cells 7 and 8, gives 0.
    EXPECT_EQ(pro._textSetVecInt("n.txt"), (std::vector<int>{0, 3, -2, 0, 0, 0}));
    std::vector<double> numbers = pro._textSetVecNumber("n.txt");
    EXPECT_EQ(numbers[2], -2.5);
    auto rows = pro._textSetVecVecInt("n.txt");
    EXPECT_EQ(rows[1], (std::vector<int>{0, 3}));
    EXPECT_EQ(rows[3], (std::vector<int>{0}));   // not above 0: an empty row
    EXPECT_EQ(rows[4], (std::vector<int>{0, 7, 8}));
    EXPECT_EQ(rows[5], (std::vector<int>{0}));
    EXPECT_EQ(pro._textSetVecVecNumber("n.txt")[2], (std::vector<double>{0, -2.5}));
}
