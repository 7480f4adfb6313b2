// The menu's large hero ("Emblem") as the program draws it at 1920 x 1080 on
// a software rasteriser, whose image is drawn at the default fraction of the
// window and scaled up: each eye is a compact dark blob as at the full size,
// not a dark block in a ring whose corners are dark (the crosses of a fallen
// figure). A picture of the eyes at both scales goes to pictures/ in the build
// tree, for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScreenSupport.h"
#include "Platform/OpenGL/RenderScale.h"
#include "Vantor/ECS/Components/Meta.h"
#include "Vantor/ECS/ECSManager.h"
#include "Vantor/Graphics/RenderController.h"
#include "support/ProgramEngine.h"

namespace
{
    namespace fs = std::filesystem;
    using namespace Vantor;
    using ScreenTests::kHeight;
    using ScreenTests::kWidth;

    // An RGB picture of the window, rows top first.
    struct Picture
    {
        std::vector<unsigned char> Rgb;

        double Luma(int32_t x, int32_t y) const
        {
            const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
            return 0.299 * Rgb[at] + 0.587 * Rgb[at + 1] + 0.114 * Rgb[at + 2];
        }
    };

    using ScreenTests::Box;

    // The box with `margin` more pixels on each side, within the window.
    Box Grown(const Box& box, int32_t margin)
    {
        return {std::max(box.Left - margin, 0), std::min(box.Right + margin, kWidth - 1),
                std::max(box.Top - margin, 0), std::min(box.Bottom + margin, kHeight - 1)};
    }

    Picture Draw() { return {ScreenTests::Draw(kWidth, kHeight)}; }

    // The eyes: the dark pixels of the figure's upper half (its boots are
    // dark too), split at the widest run of columns without one into the
    // left and the right eye.
    void FindEyes(const Picture& picture, const Box& figure, Box& left, Box& right)
    {
        const int32_t lowest = (figure.Top + figure.Bottom) / 2;
        auto dark = [&](int32_t x, int32_t y) { return picture.Luma(x, y) < 70.0; };
        std::vector<bool> column(static_cast<size_t>(kWidth), false);
        Box all;
        for (int32_t y = figure.Top; y <= lowest; ++y)
            for (int32_t x = figure.Left; x <= figure.Right; ++x)
                if (dark(x, y))
                {
                    column[static_cast<size_t>(x)] = true;
                    all.Add(x, y);
                }
        if (all.Empty())
            return;
        int32_t split = all.Left;
        int32_t widest = 0;
        for (int32_t x = all.Left, run = 0; x <= all.Right; ++x)
        {
            run = column[static_cast<size_t>(x)] ? 0 : run + 1;
            if (run > widest)
            {
                widest = run;
                split = x - run / 2;
            }
        }
        for (int32_t y = figure.Top; y <= lowest; ++y)
            for (int32_t x = figure.Left; x <= figure.Right; ++x)
                if (dark(x, y))
                    (x < split ? left : right).Add(x, y);
    }

    // How far the eye's darkness around `eye` departs from a blob the width
    // of one row times the height of one column. An eye drawn as a rectangle
    // and smoothed by any filter that works along the axes (the texture's and
    // the scale-up's linear filters) is such a product: its darkness at
    // (x, y) is the darkness of its middle row at x times that of its middle
    // column at y, over the darkness at its middle. A ring whose corners are
    // dark, or a core lightened at its corners, is not. The largest
    // departure, as a share of the darkness at the middle.
    double CrossShare(const Picture& picture, const Box& eye, int32_t margin)
    {
        const Box around = Grown(eye, margin);
        // The skin around the eye: the lightest pixel of the area.
        double skin = 0.0;
        for (int32_t y = around.Top; y <= around.Bottom; ++y)
            for (int32_t x = around.Left; x <= around.Right; ++x)
                skin = std::max(skin, picture.Luma(x, y));
        const int32_t cx = (eye.Left + eye.Right) / 2;
        const int32_t cy = (eye.Top + eye.Bottom) / 2;
        auto dark = [&](int32_t x, int32_t y) { return std::max(skin - picture.Luma(x, y), 0.0); };
        const double centre = dark(cx, cy);
        if (centre < 1.0)
            return 1.0;
        double worst = 0.0;
        for (int32_t y = around.Top; y <= around.Bottom; ++y)
            for (int32_t x = around.Left; x <= around.Right; ++x)
                worst = std::max(worst, std::abs(dark(x, y) - dark(x, cy) * dark(cx, y) / centre) / centre);
        return worst;
    }

    // The area of the picture, each pixel drawn as a square `zoom` pixels
    // wide.
    std::vector<unsigned char> Enlarged(const Picture& picture, const Box& area, int32_t zoom)
    {
        const int32_t w = (area.Right - area.Left + 1) * zoom;
        const int32_t h = (area.Bottom - area.Top + 1) * zoom;
        std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
            {
                const size_t from =
                    (static_cast<size_t>(area.Top + y / zoom) * kWidth + area.Left + x / zoom) * 3;
                std::copy_n(picture.Rgb.data() + from, 3, out.data() + (static_cast<size_t>(y) * w + x) * 3);
            }
        return out;
    }

    class MenuHeroEyes : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_EQ(ScreenTests::EngineFailure(), "");
            m_Chosen = gv::g_RenderController->RenderScale();
        }
        // The scale the program chose on this machine, given back after the
        // test.
        void TearDown() override
        {
            if (ScreenTests::EngineFailure().empty())
                gv::g_RenderController->SetRenderScale(m_Chosen);
        }

        float m_Chosen = 1.0f;
    };

    TEST_F(MenuHeroEyes, TheEyesAreCompactDotsAtTheSoftwareScaleAsAtTheFullSize)
    {
        ASSERT_TRUE(VantorTest::BeginPlayAt("MainMenu"));
        for (int32_t i = 0; i < 10; ++i)
            VantorTest::PlayProgramFrame(0.1f);
        ASSERT_EQ(VantorTest::PlayedSceneName(), "MainMenu");
        const ECS::EntityID emblem = VantorTest::EntityNamed("Emblem");
        ASSERT_NE(emblem, ECS::NULL_ENTITY);
        ECS::Meta& meta = *ECS::g_ECSManager->GetComponentManager().GetComponent<ECS::Meta>(emblem);

        // At the full size the figure is where the frame changes without it,
        // and its eyes are the dark pixels of its upper half.
        ASSERT_TRUE(gv::g_RenderController->SetRenderScale(1.0f));
        const Picture full = Draw();
        meta.Active = false;
        const Picture without = Draw();
        meta.Active = true;
        const Box figure = ScreenTests::Difference(full.Rgb, without.Rgb, kWidth, kHeight);
        ASSERT_FALSE(figure.Empty()) << "the menu's hero is not drawn";
        Box left, right;
        FindEyes(full, figure, left, right);
        ASSERT_FALSE(left.Empty() || right.Empty()) << "no eyes in the figure's upper half";
        // Each a block some pixels across, well apart.
        for (const Box* eye : {&left, &right})
        {
            EXPECT_GE(eye->Right - eye->Left, 3);
            EXPECT_LE(eye->Right - eye->Left, 20);
            EXPECT_GE(eye->Bottom - eye->Top, 3);
            EXPECT_LE(eye->Bottom - eye->Top, 24);
        }
        ASSERT_GT(right.Left - left.Right, 4);

        // At the software scale, as the program draws on this machine.
        ASSERT_TRUE(gv::g_RenderController->SetRenderScale(Graphics::kSoftwareRenderScale));
        const Picture scaled = Draw();

        // A texel of the small image covers three window pixels: the margin
        // holds the eye's edge texels as the scale-up spreads them, and the
        // ring round them, and stops short of the face's outline.
        constexpr int32_t kMargin = 6;
        for (const Box* eye : {&left, &right})
        {
            SCOPED_TRACE(eye == &left ? "left eye" : "right eye");
            // Dark at its middle, as at the full size.
            EXPECT_LT(scaled.Luma((eye->Left + eye->Right) / 2, (eye->Top + eye->Bottom) / 2),
                      full.Luma((eye->Left + eye->Right) / 2, (eye->Top + eye->Bottom) / 2) + 12.0);
            EXPECT_LT(CrossShare(scaled, *eye, kMargin), 0.12)
                << "the eye at columns " << eye->Left << "-" << eye->Right << ", rows " << eye->Top << "-"
                << eye->Bottom << " is not a compact blob";
        }

        // Both eyes at both scales, the full size on top.
        Box area = left;
        area.Add(right.Right, right.Bottom);
        area = Grown(area, kMargin);
        constexpr int32_t kZoom = 8;
        std::vector<unsigned char> both = Enlarged(full, area, kZoom);
        const std::vector<unsigned char> small = Enlarged(scaled, area, kZoom);
        both.insert(both.end(), small.begin(), small.end());
        const int32_t w = (area.Right - area.Left + 1) * kZoom;
        const int32_t h = (area.Bottom - area.Top + 1) * kZoom;
        const fs::path path = fs::path(VANTOR_PICTURES_DIR) / "menu_hero_eyes.png";
        EXPECT_TRUE(VantorTest::WritePicture(path, w, 2 * h, both)) << path;
        std::printf("[ picture ] %s\n", path.c_str());
        std::printf("[ eyes    ] left cross share %.3f, right %.3f\n", CrossShare(scaled, left, kMargin),
                    CrossShare(scaled, right, kMargin));
    }
}
