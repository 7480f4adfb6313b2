/*
 * Drives the editor's drag, slider and checkbox widgets through InterfaceRig, typing values into
 * items or clicking them by window name and ID and then reading back the bound values. Row wraps
 * one widget call in a fixed window named Rows and counts the frames in which it reported a
 * change. The rig settles a body before each interaction. LinkedScale is a shared flag that
 * several cases set and TearDown clears.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "Window/DrawComponent/DragWidgets.h"
#include "support/InterfaceRig.h"

namespace
{
    using VantorTest::InterfaceRig;

    constexpr const char* kRows = "Rows";
    // Width of the label column; the checkbox test shows the widget starting this far in from the
    // window padding, plus the item spacing.
    const ImVec2 kColumn(100.0f, 0.0f);

    // Draws one widget row per frame inside a window of its own and counts
    // the frames in which the row reported a change.
    class DragWidgetTest : public ::testing::Test
    {
    protected:
        // The widget is captured by value, so the body outlives the lambda passed in.
        InterfaceRig::Body Row(std::function<bool()> widget)
        {
            return [this, widget] {
                // Position and size are set on every frame so the layout stays the same from frame
                // to frame.
                ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
                ImGui::SetNextWindowSize(ImVec2(700.0f, 300.0f));
                ImGui::Begin(kRows);
                if (widget())
                    ++Changes;
                ImGui::End();
            };
        }

        // The flag outlives a test, so a linked case would otherwise leak into the next one.
        void TearDown() override { UI::LinkedScale() = false; }

        // The lockable "Size" row over the values, settled.
        InterfaceRig::Body LockableRow(float* size, bool* locked)
        {
            // The row returns false, so lockable cases never count changes; they check the values
            // alone.
            auto body = Row([=] {
                UI::LabelledLockableVec2Drag("Size", "##size", kColumn, locked, size, 1.0f, 0.1f, 0.0f, 0.0f);
                return false;
            });
            Rig.Settle(body);
            return body;
        }

        InterfaceRig Rig;
        int Changes = 0;
    };
}

// Start 4 by 2, ratio 2. Typing 6 into the first field gives y = 6 / 2 = 3; typing 1 into the
// second gives x = 1 * 2 = 2. The locked row's fields carry the first and second suffixes.
TEST_F(DragWidgetTest, LockedRatioKeepsXOverYWhicheverAxisIsTyped)
{
    struct Case
    {
        const char* Typed;
        const char* Label;
        float X, Y;
    };
    const std::vector<Case> cases = {
        {.Typed = "6", .Label = "##sizefirst", .X = 6.0f, .Y = 3.0f},
        {.Typed = "1", .Label = "##sizesecond", .X = 2.0f, .Y = 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Label);
        float size[2] = {4.0f, 2.0f};
        bool locked = true;
        auto body = LockableRow(size, &locked);
        ASSERT_TRUE(Rig.EnterValue(kRows, c.Label, c.Typed, body));
        EXPECT_FLOAT_EQ(size[0], c.X);
        EXPECT_FLOAT_EQ(size[1], c.Y);
        EXPECT_TRUE(locked);
    }
}

TEST_F(DragWidgetTest, UnlockedRowMovesOneAxisAndTheLockBoxLocksIt)
{
    float size[2] = {4.0f, 2.0f};
    bool locked = false;
    auto body = LockableRow(size, &locked);
    // Unlocked, the fields are suffixed X and Y, and typing 6 into X leaves y at 2.
    ASSERT_TRUE(Rig.EnterValue(kRows, "##sizeX", "6", body));
    EXPECT_FLOAT_EQ(size[0], 6.0f);
    EXPECT_FLOAT_EQ(size[1], 2.0f);

    // After the click the locked IDs replace the unlocked ones, so the row's item IDs depend on
    // the lock.
    ASSERT_TRUE(Rig.Click(kRows, "##hahachekbox", body));
    EXPECT_TRUE(locked);
    ASSERT_NE(Rig.FindItem(kRows, "##sizefirst"), nullptr);
    EXPECT_EQ(Rig.FindItem(kRows, "##sizeX"), nullptr);
}

// A zero on either axis gives no usable ratio: the typed axis moves alone and the other stays
// exactly 0, not NaN or infinity.
TEST_F(DragWidgetTest, LockedRatioWithAZeroMovesTheTypedAxisAloneAndStaysFinite)
{
    float size[2] = {4.0f, 0.0f};
    bool locked = true;
    auto body = LockableRow(size, &locked);
    ASSERT_TRUE(Rig.EnterValue(kRows, "##sizefirst", "6", body));
    EXPECT_FLOAT_EQ(size[0], 6.0f);
    EXPECT_EQ(size[1], 0.0f);

    size[0] = 0.0f;
    size[1] = 2.0f;
    ASSERT_TRUE(Rig.EnterValue(kRows, "##sizesecond", "5", body));
    EXPECT_EQ(size[0], 0.0f);
    EXPECT_FLOAT_EQ(size[1], 5.0f);
}

TEST_F(DragWidgetTest, LockedResetButtonResetsItsAxisAndTheOtherFollowsTheRatio)
{
    float size[2] = {4.0f, 2.0f};
    bool locked = true;
    auto body = LockableRow(size, &locked);
    // With a reset value of 1, Y resets from 2 to 1 and x follows the 2:1 ratio from 4 to 2.
    ASSERT_TRUE(Rig.Click(kRows, "Y", body));
    EXPECT_FLOAT_EQ(size[0], 2.0f);
    EXPECT_FLOAT_EQ(size[1], 1.0f);
}

// From 2, 3, 5, typing 4 into x, 6 into y or 10 into z is a factor of 2 each time, so every case
// ends at 4, 6, 10.
TEST_F(DragWidgetTest, LinkedScaleScalesTheOtherAxesByTheTypedFactor)
{
    struct Case
    {
        const char* Label;
        const char* Typed;
        float Expected[3];
    };
    const std::vector<Case> cases = {
        {.Label = "##TransformScaleDragfirst", .Typed = "4", .Expected = {4.0f, 6.0f, 10.0f}},
        {.Label = "##TransformScaleDragsecond", .Typed = "6", .Expected = {4.0f, 6.0f, 10.0f}},
        {.Label = "##TransformScaleDragthird", .Typed = "10", .Expected = {4.0f, 6.0f, 10.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Label);
        float scale[3] = {2.0f, 3.0f, 5.0f};
        UI::LinkedScale() = true;
        // The fixture lives across the loop, so the counter is cleared per case.
        Changes = 0;
        auto body = Row([&] { return UI::LinkedScaleDrag(kColumn, scale); });
        Rig.Settle(body);
        ASSERT_TRUE(Rig.EnterValue(kRows, c.Label, c.Typed, body));
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(scale[axis], c.Expected[axis]) << "axis " << axis;
        EXPECT_GE(Changes, 1);
    }
}

TEST_F(DragWidgetTest, LinkedScaleFromZeroOrPastFloatRangeWritesNothingNonFinite)
{
    float scale[3] = {0.0f, 3.0f, 5.0f};
    UI::LinkedScale() = true;
    auto body = Row([&] { return UI::LinkedScaleDrag(kColumn, scale); });
    Rig.Settle(body);
    // The old x is 0: no factor, the other axes keep their values.
    ASSERT_TRUE(Rig.EnterValue(kRows, "##TransformScaleDragfirst", "4", body));
    EXPECT_FLOAT_EQ(scale[0], 4.0f);
    EXPECT_FLOAT_EQ(scale[1], 3.0f);
    EXPECT_FLOAT_EQ(scale[2], 5.0f);

    // A factor of 250 takes y past the float range only when y is huge.
    scale[0] = 1.0f;
    scale[1] = 3.0e37f;
    scale[2] = 5.0f;
    ASSERT_TRUE(Rig.EnterValue(kRows, "##TransformScaleDragfirst", "250", body));
    for (float value : scale)
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_FLOAT_EQ(scale[0], 250.0f);
    EXPECT_FLOAT_EQ(scale[1], 3.0e37f);
}

TEST_F(DragWidgetTest, LinkBoxTogglesTheSharedFlagAndUnlinkedScaleMovesOneAxis)
{
    float scale[3] = {2.0f, 3.0f, 5.0f};
    auto body = Row([&] { return UI::LinkedScaleDrag(kColumn, scale); });
    Rig.Settle(body);
    // Unlinked, scale fields are suffixed per axis and move one value alone.
    ASSERT_TRUE(Rig.EnterValue(kRows, "##TransformScaleDragX", "4", body));
    EXPECT_FLOAT_EQ(scale[0], 4.0f);
    EXPECT_FLOAT_EQ(scale[1], 3.0f);
    EXPECT_FLOAT_EQ(scale[2], 5.0f);

    // The link box carries the row's base ID and sets the shared flag.
    ASSERT_TRUE(Rig.Click(kRows, "##TransformScaleDrag", body));
    EXPECT_TRUE(UI::LinkedScale());
}

// Each reset button is the axis letter plus the row's ID, except in the linked case where it is
// the bare letter; resets are 0, 0.5, 2 and 1, and a click counts as exactly one change.
TEST_F(DragWidgetTest, ResetButtonsSetTheirOwnAxisAndCountAsAChange)
{
    struct Case
    {
        const char* What;
        bool Linked;
        const char* Button;
        std::function<bool(float*)> Widget;
        std::vector<float> Start, Expected;
    };
    const std::vector<Case> cases = {
        {"vec3 row resets to 0", false, "Y##pos",
         [](float* v) { return UI::LabelledVec3Drag("Position", "##pos", kColumn, v, 0.1f); },
         {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 3.0f}},
        {"vec2 row resets to its reset value", false, "X##uv",
         [](float* v) { return UI::LabelledVec2Drag("UV", "##uv", kColumn, v, 0.5f, 0.1f, 0.0f); },
         {7.0f, 8.0f}, {0.5f, 8.0f}},
        {"unlabelled vec3 row", false, "Z##v3",
         [](float* v) { return UI::Vec3Drag("##v3", v, 2.0f, 0.1f, 0.0f, 10.0f); },
         {1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 2.0f}},
        {"unlinked scale resets to 1", false, "X##TransformScaleDrag",
         [](float* v) { return UI::LinkedScaleDrag(kColumn, v); }, {4.0f, 6.0f, 8.0f}, {1.0f, 6.0f, 8.0f}},
        {"linked scale resets one axis without scaling the others", true, "X",
         [](float* v) { return UI::LinkedScaleDrag(kColumn, v); }, {4.0f, 6.0f, 8.0f}, {1.0f, 6.0f, 8.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        std::vector<float> values = c.Start;
        UI::LinkedScale() = c.Linked;
        Changes = 0;
        // Captures the case by reference; values lives until the end of the iteration, beyond the
        // last frame drawn.
        auto body = Row([&] { return c.Widget(values.data()); });
        Rig.Settle(body);
        ASSERT_TRUE(Rig.Click(kRows, c.Button, body));
        EXPECT_EQ(values, c.Expected);
        EXPECT_EQ(Changes, 1);
    }
}

// Typed values past a range are clamped; an int range of 0 to 0 does no clamping, and the vec2 row
// caps at 100 whatever minimum it is given.
TEST_F(DragWidgetTest, RangesClampTypedValues)
{
    struct Case
    {
        const char* What;
        const char* Label;
        const char* Typed;
        std::function<bool(float*, int*)> Widget;
        float ExpectedFloat;
        int ExpectedInt;
    };
    const std::vector<Case> cases = {
        {"int 1..500 above", "##count", "900",
         [](float*, int* i) { return UI::LabelledDragInt("Count", "##count", kColumn, i, 1, 500); }, 0.0f, 500},
        {"int 1..500 below", "##count", "-3",
         [](float*, int* i) { return UI::LabelledDragInt("Count", "##count", kColumn, i, 1, 500); }, 0.0f, 1},
        {"int 0..0 is unbounded", "##count", "900",
         [](float*, int* i) { return UI::LabelledDragInt("Count", "##count", kColumn, i, 0, 0); }, 0.0f, 900},
        {"vec2 caps at 100 whatever the minimum", "##uvX", "250",
         [](float* f, int*) { return UI::LabelledVec2Drag("UV", "##uv", kColumn, f, 0.0f, 0.1f, -1000.0f); },
         100.0f, 0},
        {"vec2 with a minimum above 100 still caps at 100", "##uvX", "250",
         [](float* f, int*) { return UI::LabelledVec2Drag("UV", "##uv", kColumn, f, 0.0f, 0.1f, 200.0f); },
         100.0f, 0},
        {"scale row 1..1000", "##TransformScaleDragY", "5000",
         [](float* f, int*) { return UI::LinkedScaleDrag(kColumn, f); }, 1000.0f, 0},
        {"slider 0..2", "##slide", "7",
         [](float* f, int*) { return UI::LabelledSliderFloat("Slide", "##slide", kColumn, f); }, 2.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        float floats[3] = {1.0f, 1.0f, 1.0f};
        int integer = 10;
        Changes = 0;
        auto body = Row([&] { return c.Widget(floats, &integer); });
        Rig.Settle(body);
        ASSERT_TRUE(Rig.EnterValue(kRows, c.Label, c.Typed, body));
        // A zero ExpectedInt marks a float case.
        if (c.ExpectedInt != 0)
            EXPECT_EQ(integer, c.ExpectedInt);
        else
        {
            // A label ending in Y edits the second value, as in the scale row; the rest edit the
            // first.
            const float edited = std::string(c.Label).back() == 'Y' ? floats[1] : floats[0];
            EXPECT_FLOAT_EQ(edited, c.ExpectedFloat);
        }
        EXPECT_GE(Changes, 1);
    }
}

TEST_F(DragWidgetTest, AValuePastTheFloatRangeKeepsThePreviousValue)
{
    float position[3] = {1.0f, 2.0f, 3.0f};
    auto body = Row([&] { return UI::LabelledVec3Drag("Position", "##pos", kColumn, position, 0.1f); });
    Rig.Settle(body);
    // 1e39 cannot be held in a float, so x stays at 1.
    ASSERT_TRUE(Rig.EnterValue(kRows, "##posX", "1e39", body));
    EXPECT_FLOAT_EQ(position[0], 1.0f);
}

TEST_F(DragWidgetTest, CheckboxReportsTheToggleAndItsRowStartsAtTheColumn)
{
    bool value = false;
    auto body = Row([&] { return UI::LabelledCheckbox("Gravity", "##gravity", kColumn, &value); });
    Rig.Settle(body);
    const VantorTest::ItemRect* box = Rig.FindItem(kRows, "##gravity");
    ASSERT_NE(box, nullptr);
    // Label, spacer and box are spaced by the item spacing twice.
    const ImGuiStyle& style = ImGui::GetStyle();
    // With kColumn at 100, the box starts at padding + 100 + 2 * spacing.
    EXPECT_NEAR(box->Min.x, style.WindowPadding.x + kColumn.x + 2.0f * style.ItemSpacing.x, 0.5f);

    ASSERT_TRUE(Rig.Click(kRows, "##gravity", body));
    EXPECT_TRUE(value);
    EXPECT_EQ(Changes, 1);
}

TEST_F(DragWidgetTest, LabelWithBackgroundDrawsItsRectangleAndText)
{
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    ImDrawData* data = Rig.Frame(Row([&] {
        ImGui::Dummy(ImVec2(0.0f, 40.0f));
        UI::LabelWithBackground("Float", colour);
        // A null label still draws its background rectangle.
        UI::LabelWithBackground(nullptr, colour);
        return false;
    }));
    ASSERT_NE(data, nullptr);
    // Both rectangles were filled in the label's colour.
    const ImU32 packed = ImGui::ColorConvertFloat4ToU32(ImVec4(colour[0], colour[1], colour[2], colour[3]));
    // Counts vertices in every command list whose colour equals the packed label colour, so both
    // rectangles count toward the total.
    int filled = 0;
    for (int list = 0; list < data->CmdListsCount; ++list)
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer)
            filled += vertex.col == packed;
    EXPECT_GT(filled, 8);
}
