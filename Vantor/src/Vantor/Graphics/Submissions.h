#pragma once

// Where the systems hand the frame's quads, lights and texts: the render
// controller's frame state and its text renderer, or the stand-ins a
// headless test installs in their place.

namespace gv
{
    class FrameState;
    class TextRenderer;

    // The frame state submissions go to; null without a renderer or stand-in.
    FrameState* SubmissionFrame();
    // The text renderer texts go to; null without a renderer or stand-in.
    TextRenderer* SubmissionText();

    // Sends the submissions to the given objects instead of the render
    // controller; null gives that kind back to the render controller.
    void SetSubmissionStandIns(FrameState* frame, TextRenderer* text);
}
