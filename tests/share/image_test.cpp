// share's UI helpers: the search entry's matching rules, colour texts, Base64 image texts, image
// loading, drawing and conversion, the corner marker and menu columns. No window system is needed: images
// are drawn into QImages.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "ImageHelpers.h"
#include "UiDrawing.h"
#include "codec/CodeFile.h"
#include "codepage.h"
#include "ui/HotKey.h"
#include "ui/UiText.h"

namespace fs = std::filesystem;

namespace {

// Sets the four fields that the matching rules read; the others keep the values the constructor
// gives them.
CHotKey Key(const wchar_t* code, int kind, const wchar_t* abbreviation = L"", const wchar_t* name = L"")
{
    CHotKey key;
    key.m_code = code;
    key.m_kind = kind;
    key.m_abbreviation = abbreviation;
    key.m_name = name;
    return key;
}

TEST(ImageHotKey, MatchingRules)
{
    struct Case {
        CHotKey key;
        const wchar_t* input;
        DWORD match;
        DWORD exact;  // starts at 7: left alone unless the match is exact
    };
    // A part found anywhere in the code counts as a match, in either letter case, but exact needs
    // the whole text. A short input is also padded with zeros to six digits: 123 becomes 000123
    // and is exact for that code, but not for 100123.
    const Case cases[] = {
        {Key(L"000123", 0), L"123", 1, 1},
        {Key(L"600000", 6), L"600", 1, 7},
        {Key(L"cu2605", 6), L"CU2605", 1, 1},
        {Key(L"000123", 0), L"23", 1, 7},       // zeros put back give 000023: not the code
        {Key(L"0001234", 0), L"1234", 1, 7},    // longer than six characters
        {Key(L"100123", 0), L"123", 1, 7},      // no leading zero
        {Key(L"000123", 0), L"000123", 1, 1},
        {Key(L"600519", 0, L"gzmt"), L"GZMT", 1, 1},
        {Key(L"600519", 0, L"gzmt"), L"ZM", 1, 7},
        {Key(L"600519", 6, L"gzmt"), L"GZMT", 0, 7},  // abbreviations only for kind 0
        {Key(L"600519", 0, L"gzmt"), L"xyz", 0, 7},
    };
    for (const Case& c : cases) {
        // Set anew for each row, because IsMatch writes it only on an exact match and a 1 from an
        // earlier row would otherwise remain.
        DWORD exact = 7;
        EXPECT_EQ(c.key.IsMatch(c.input, exact), c.match) << c.key.m_code.str() << " " << c.input;
        EXPECT_EQ(exact, c.exact) << c.key.m_code.str() << " " << c.input;
    }
    DWORD exact = 7;
    EXPECT_EQ(Key(L"600519", 6).IsMatch(nullptr, exact), 0u);

    const CHotKey named = Key(L"600519", 6, L"", L"贵州茅台");
    // IsMatchEx also looks in the name, where a part is a match and the full name an exact one.
    // The 7 expected after the first call still comes from before the null input, so neither call
    // may have written it.
    EXPECT_EQ(named.IsMatchEx(L"茅台", exact), 1u);
    EXPECT_EQ(exact, 7u);
    EXPECT_EQ(named.IsMatchEx(L"贵州茅台", exact), 1u);
    EXPECT_EQ(exact, 1u);
    EXPECT_EQ(Key(L"a", 6, L"", L"Name").IsMatchEx(L"name", exact), 0u);  // the name is case-sensitive
}

TEST(ImageHotKey, OrderAndCopies)
{
    // With letter case ignored, z comes after a, so this holds only because the shorter code goes
    // first. The next two pairs have equal lengths and are decided by their letters.
    EXPECT_LT(Key(L"ZZ", 6).CompareNoCase(Key(L"aaa", 6)), 0);
    EXPECT_EQ(Key(L"abc", 6).CompareNoCase(Key(L"ABC", 6)), 0);
    EXPECT_GT(Key(L"abd", 6).CompareNoCase(Key(L"ABC", 6)), 0);

    std::vector<CHotKey> keys(3);
    keys[0].m_showId = 2;
    keys[1].m_showId = 9;
    keys[2].m_showId = 5;
    // CompShowId sorts downwards: 2, 9, 5 become 9, 5, 2.
    std::sort(keys.begin(), keys.end(), CompShowId);
    EXPECT_EQ(keys[0].m_showId, 9);
    EXPECT_EQ(keys[2].m_showId, 2);

    CHotKey copy = Key(L"c", 0, L"ab", L"n");
    CHotKey assigned;
    assigned = copy;
    EXPECT_EQ(assigned.m_abbreviation, L"ab");
    EXPECT_EQ(assigned.m_value9, -1);
    // A default key has kind 6, for which the table above expects no match on the abbreviation.
    EXPECT_EQ(CHotKey().m_kind, 6);
}

TEST(ImageColours, TextRoundTrip)
{
    // A COLORREF keeps red in its lowest byte, so this value is 0x1000FF, while the text puts red
    // first: FF0010. Printing the number as it stands would swap red and blue.
    const COLORREF colour = RGB(255, 0, 16);
    EXPECT_EQ(ColorRefToStr(colour).str(), L"FF0010");
    EXPECT_EQ(StrToColorRef("FF0010"), colour);
    EXPECT_EQ(StrToColorRef("ff0010"), colour);
    EXPECT_EQ(StrToColorRef(nullptr), 0u);
    // Missing digits count as zero: "FF" gives red 255 and leaves green and blue at 0.
    EXPECT_EQ(StrToColorRef("FF"), RGB(255, 0, 0));
}

// A 4 x 2 image: left half red, right half blue, encoded as PNG.
QByteArray TwoColourPng()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before save can put bytes into it. PNG loses nothing, so
    // the tests can compare exact pixel colours.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ImageLoading, FromBytesBase64AndFiles)
{
    QByteArray png = TwoColourPng();
    Gdiplus::Image* image = nullptr;
    ASSERT_EQ(ImageFromByte(reinterpret_cast<unsigned char*>(png.data()), png.size(), image), 1u);
    // The loaded image belongs to the caller. Holding it here also frees the raw pointer for the
    // failing calls below, which may overwrite it without losing the image.
    std::unique_ptr<Gdiplus::Image> owned(image);
    EXPECT_EQ(image->GetWidth(), 4u);
    EXPECT_EQ(image->GetHeight(), 2u);
    EXPECT_EQ(ImageFromByte(nullptr, 10, image), 0u);
    EXPECT_EQ(ImageFromByte(reinterpret_cast<unsigned char*>(png.data()), 0, image), 0u);
    unsigned char garbage[] = "not an image at all";
    EXPECT_EQ(ImageFromByte(garbage, sizeof garbage, image), 0u);
    // A failed load must leave null behind, not a pointer from an earlier call that a caller might
    // use or delete.
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(ImageFromIDResource(nullptr, 101, L"PNG", image), 0u);  // no such resource

    // The file's Base64 text, and the image back from it.
    const fs::path file = fs::temp_directory_path() / ("image_test_" + std::to_string(::getpid()) + ".png");
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the next line reads them. The process number in the name keeps parallel runs apart.
    std::ofstream(file, std::ios::binary).write(png.data(), png.size());
    char* text = TransImageToBase64Code(CString(codepage::Utf8ToWide(file.string())));
    // Removed before the first assertion, so a failing one leaves no file behind.
    fs::remove(file);
    ASSERT_NE(text, nullptr);
    // Base64 makes 4 characters from 3 bytes, rounded up. For 100 bytes that is 136 and a
    // terminator; 33 * 4 + 10 gives 142, so the extra 10 covers the last group and the zero.
    std::vector<char> expected(png.size() / 3 * 4 + 10);
    Base64EncodeRaw(expected.data(), png.data(), png.size());
    EXPECT_STREQ(text, expected.data());
    std::unique_ptr<Gdiplus::Image> back(TransBase64CodeToImage(text));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetQImage().pixel(3, 1), qRgb(0, 0, 255));
    // The text comes from an array allocation that the caller owns, so it needs delete[]; the
    // image made from it is held separately.
    delete[] text;

    EXPECT_EQ(TransImageToBase64Code(L"/no/such/file.png"), nullptr);
    EXPECT_EQ(TransBase64CodeToImage(nullptr), nullptr);
    char empty[] = "";
    EXPECT_EQ(TransBase64CodeToImage(empty), nullptr);
    unsigned char some[] = "QUJD";
    EXPECT_EQ(TransBase64CodeToImage(some, -1), nullptr);
    EXPECT_EQ(TransBase64CodeToImage(some, 4), nullptr);  // decodes to "ABC": no image
}

TEST(ImageDrawing, FramesAndSourceRectangles)
{
    QByteArray png = TwoColourPng();
    Gdiplus::Image* loaded = nullptr;
    ASSERT_EQ(ImageFromByte(reinterpret_cast<unsigned char*>(png.data()), png.size(), loaded), 1u);
    std::unique_ptr<Gdiplus::Image> image(loaded);

    // Gives each paint function a fresh white target, so a pixel that is still white was not drawn
    // on. The painter has to end before the image is handed out.
    auto draw = [&](auto paint) {
        QImage target(8, 8, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        Gdiplus::Graphics graphics(&painter);
        paint(graphics);
        painter.end();
        return target;
    };
    // Frame 1 of 2 (the blue half) stretched over the whole target.
    QImage framed = draw([&](Gdiplus::Graphics& g) { DrawImage(g, image.get(), CRect(0, 0, 8, 8), 2, 1, 1); });
    // With two frames in a width of 4, frame 1 covers columns 2 and 3. Blue in both opposite
    // corners shows that nothing of the red half was taken and that the target is filled.
    EXPECT_EQ(framed.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(framed.pixel(7, 7), qRgb(0, 0, 255));
    // Without frames: the top-left part of the rectangle's size, unstretched.
    QImage plain = draw([&](Gdiplus::Graphics& g) { DrawImage(g, image.get(), CRect(0, 0, 3, 2), 1, 0, 0); });
    EXPECT_EQ(plain.pixel(0, 0), qRgb(255, 0, 0));
    // Pixels map one to one: column 2 of the source is already blue, and column 3 of the target
    // lies outside the rectangle and stays white.
    EXPECT_EQ(plain.pixel(2, 1), qRgb(0, 0, 255));
    EXPECT_EQ(plain.pixel(3, 0), qRgb(255, 255, 255));
    // Nothing for a bad frame choice.
    for (auto args : {std::pair<long, long>{0, 0}, {2, 2}, {2, -1}}) {
        // The choices are no frames at all, index 2 where the last of two is 1, and an index below
        // zero.
        QImage none = draw([&](Gdiplus::Graphics& g) { DrawImage(g, image.get(), CRect(0, 0, 8, 8), args.first, args.second, 1); });
        EXPECT_EQ(none.pixel(0, 0), qRgb(255, 255, 255));
    }
    // DrawImage2 from (2, 0): the blue half at the rectangle's size.
    QImage shifted = draw([&](Gdiplus::Graphics& g) { DrawImage2(g, image.get(), CRect(0, 0, 2, 2), 2, 0, 1); });
    EXPECT_EQ(shifted.pixel(0, 0), qRgb(0, 0, 255));
    draw([&](Gdiplus::Graphics& g) {
        DrawImage2(g, nullptr, CRect(0, 0, 2, 2), 0, 0, 0);
        // A null image is reported through the status of the Graphics object.
        EXPECT_EQ(g.GetLastStatus(), Gdiplus::InvalidParameter);
    });

    std::unique_ptr<Gdiplus::Bitmap> bitmap(BitmapFromImage(image.get()));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetQImage().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(BitmapFromImage(nullptr), nullptr);
    CLSID clsid;
    // The result is an index, so 0 is a valid find and only -1 means that no encoder has this
    // type.
    EXPECT_GE(GetEncoderClsid(L"image/png", &clsid), 0);
    EXPECT_NE(clsid.Data1, 0u);
    EXPECT_EQ(GetEncoderClsid(L"image/PNG", &clsid), -1);  // the MIME type must match exactly
    EXPECT_EQ(GetEncoderClsid(L"image/none", &clsid), -1);
}

TEST(ImageDrawing, CornerMarker)
{
    DrawPolygonBorder(nullptr, CRect(0, 0, 10, 10), true, 0, 0);  // nothing, no crash
    for (bool left : {true, false}) {
        QImage target(40, 20, QImage::Format_ARGB32);
        target.fill(Qt::white);
        QPainter painter(&target);
        CDC dc(&painter);
        CPen before(PS_SOLID, 3, RGB(1, 2, 3));
        dc.SelectObject(&before);
        DrawPolygonBorder(&dc, CRect(5, 2, 35, 18), left, RGB(0, 255, 0), RGB(0, 0, 0));
        // SelectObject returns the pen that was selected until now, so selecting the same one
        // again reveals which pen the drawing left behind.
        EXPECT_EQ(dc.SelectObject(&before), &before);  // the previous pen is back
        painter.end();
        // The test points lie 3 pixels in from the side edges, at x = 8 and x = 32. At y = 5 the
        // marker covers the chosen side; at y = 17, still inside the rectangle, it has ended.
        const int inside = left ? 5 + 3 : 35 - 3;
        const int outside = left ? 35 - 3 : 5 + 3;
        EXPECT_EQ(target.pixel(inside, 2 + 3), qRgb(0, 255, 0)) << left;
        EXPECT_EQ(target.pixel(outside, 2 + 3), qRgb(255, 255, 255)) << left;
        EXPECT_EQ(target.pixel(inside, 2 + 15), qRgb(255, 255, 255)) << left;  // within 12 pixels
    }
    // Without a window system the keys read as up.
    EXPECT_FALSE(IsShiftPressed());
    EXPECT_FALSE(IsCtrlPressed());
    EXPECT_FALSE(IsAltPressed());
    CreateToolTips(nullptr, const_cast<wchar_t*>(L"tip"), nullptr);  // no window: nothing
}

// Columns start at every n-th item; an item keeps its command, text, other flags and sub-menu.
TEST(MenuColumns, BreakEveryNthItem)
{
    auto build = [](int count) {
        auto menu = std::make_unique<CMenu>();
        menu->CreatePopupMenu();
        // Commands count up from 1000, so an item can be recognised by its number even after the
        // menu has been rearranged.
        for (int i = 0; i < count; ++i)
            menu->AppendMenu(MF_STRING, 1000 + i, CString(std::to_wstring(i).c_str()));
        return menu;
    };
    auto breaks = [](const CMenu& menu) {
        std::vector<int> at;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            if (menu.GetMenuState(i, MF_BYPOSITION) & MF_MENUBARBREAK)
                at.push_back(i);
        return at;
    };
    struct Case {
        int items, perColumn;
        std::vector<int> expected;
    };
    // Zero and negative counts fall back to 15 per column. A break stands before an item that
    // starts a new column, so 30 items at 15 break once, at 15, and 15 items not at all.
    for (const Case& c : {Case{40, 15, {15, 30}}, Case{40, 0, {15, 30}}, Case{40, -3, {15, 30}}, Case{30, 15, {15}},
                          Case{15, 15, {}}, Case{7, 2, {2, 4, 6}}, Case{0, 15, {}}}) {
        auto menu = build(c.items);
        MultiColumnMenu(*menu, c.perColumn);
        EXPECT_EQ(breaks(*menu), c.expected) << c.items << " items, " << c.perColumn << " per column";
    }

    auto menu = build(4);
    // Command 1002 is at position 2, the first item of the second column. It is therefore one that
    // gets the break flag, and its check mark and text must survive that.
    menu->CheckMenuItem(1002, MF_CHECKED);
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 2000, L"sub");
    // With MF_POPUP the parameter that otherwise holds the command carries the sub-menu. This
    // fifth item at position 4 starts a column too, so the link has to survive the change of
    // flags.
    menu->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(&sub), L"more");
    MultiColumnMenu(*menu, 2);
    EXPECT_EQ(breaks(*menu), (std::vector<int>{2, 4}));
    EXPECT_EQ(menu->GetMenuItemID(2), 1002u);
    EXPECT_TRUE(menu->GetMenuState(2, MF_BYPOSITION) & MF_CHECKED);
    CString text;
    menu->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(L"2"));
    ASSERT_NE(menu->GetSubMenu(4), nullptr);  // the sub-menu starts the third column
    EXPECT_EQ(menu->GetSubMenu(4)->GetMenuItemID(0), 2000u);
}

}  // namespace
