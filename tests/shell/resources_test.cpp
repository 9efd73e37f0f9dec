// The pictures the program carries as resources under their ids: share's resource loader,
// the layer's bitmaps and icons find them, and an id the program has none of gives nothing.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "ImageHelpers.h"
#include "uigdi.h"
#include "uitestkit.h"

namespace {

TEST(ProgramResources, PicturesAreFoundUnderTheirKindAndId)
{
    ui::test::InitTestApplication();
    const struct {
        const wchar_t* kind;
        unsigned id;
        UINT size;
    } pictures[] = {{L"ICON", 128, 32}, {L"BITMAP", 327, 16}, {L"BITMAP", 328, 16}, {L"BITMAP", 342, 16}};
    for (const auto& picture : pictures) {
        Gdiplus::Image* image = nullptr;
        ASSERT_EQ(ImageFromIDResource(nullptr, picture.id, picture.kind, image), 1u) << picture.id;
        std::unique_ptr<Gdiplus::Image> owned(image);
        EXPECT_EQ(image->GetWidth(), picture.size);
        EXPECT_EQ(image->GetHeight(), picture.size);
    }
    Gdiplus::Image* none = nullptr;
    EXPECT_EQ(ImageFromIDResource(nullptr, 129, L"ICON", none), 0u);
    EXPECT_EQ(ImageFromIDResource(nullptr, 128, L"BITMAP", none), 0u);
    EXPECT_EQ(none, nullptr);

    CBitmap folder;
    ASSERT_TRUE(folder.LoadBitmap(328));
    EXPECT_EQ(folder.GetImage()->size(), QSize(16, 16));
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(999));
    EXPECT_NE(ui::LoadIconResource(128), nullptr);
    EXPECT_EQ(ui::LoadIconResource(128), ui::LoadIconResource(128));  // one icon, kept
    EXPECT_EQ(ui::LoadIconResource(999), nullptr);
}

}  // namespace
