#pragma once

#include <memory>

#include "Platform/OpenGL/Texture.h"
#include "Vantor/Log.h"
#include "Vantor/ResourceManager/ResourceManager.h"
#include "support/TestSupport.h"

namespace EditorTest
{
    using VantorTest::WorkingDirectory;

    // Detaches a sink that a test attached to the engine logger.
    template <typename Sink>
    void DetachFromEngineLogger(const std::shared_ptr<Sink>& sink)
    {
        Vantor::Log::Flush();
        if (Vantor::Log::CoreSinks)
            Vantor::Log::CoreSinks->remove_sink(sink);
    }

    // Drops the images that an editor started without the repository's res/
    // registered although it could not read them, so that they are not left
    // registered for later tests.
    inline void ForgetUnreadEditorImages()
    {
        auto& textures = Vantor::System::ResourceManager<gv::Texture, std::string>::Registry();
        for (const char* path : {"../res/Palumet_logo.png", "../res/icons/JSONIcon.png", "../res/icons/AudioIcon.png",
                                 "../res/icons/IMGicon.png", "../res/icons/MaterialIcon.png"})
            textures.erase(path);
    }
}
