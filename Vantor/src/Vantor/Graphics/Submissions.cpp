/*
 * Decides where the frame's submissions go. Each getter returns the object last passed to
 * SetSubmissionStandIns, or, when that is null, the render controller's frame state or text
 * renderer. A null in one argument returns only that kind to the controller.
 */
#include "Vantor/Graphics/Submissions.h"

#include "Vantor/Graphics/RenderController.h"
#include "Vantor/Graphics/TextRenderer.h"

namespace gv
{
    namespace
    {
        FrameState* s_FrameStandIn = nullptr;
        TextRenderer* s_TextStandIn = nullptr;
    }

    FrameState* SubmissionFrame()
    {
        if (s_FrameStandIn)
            return s_FrameStandIn;
        return g_RenderController.get();
    }

    TextRenderer* SubmissionText()
    {
        if (s_TextStandIn)
            return s_TextStandIn;
        // Unlike the frame getter, this checks the controller itself before reaching into it.
        return g_RenderController ? g_RenderController->textRenderer.get() : nullptr;
    }

    void SetSubmissionStandIns(FrameState* frame, TextRenderer* text)
    {
        s_FrameStandIn = frame;
        s_TextStandIn = text;
    }
}
