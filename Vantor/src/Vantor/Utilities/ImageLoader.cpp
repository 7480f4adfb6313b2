#include "Vantor/Utilities/ImageLoader.h"

#include <cstdio>

#include <fmt/format.h>
#include <stb_image.h>

#include "Vantor/Log.h"

namespace Vantor::Utilities
{
    ImageLoader::ImageLoader(std::string path, bool flip) : Path(std::move(path))
    {
        // The flip setting is process-wide; it is set before every load.
        stbi_set_flip_vertically_on_load(flip ? 1 : 0);

        if (FILE* file = std::fopen(Path.c_str(), "rb"))
        {
            int width = 0, height = 0, channels = 0;
            Pixels = stbi_load_from_file(file, &width, &height, &channels, 0);
            std::fclose(file);
            Width = width;
            Height = height;
            Channels = channels;
        }

        if (!Pixels || Width <= 0 || Height <= 0)
        {
            // Project data may name a missing or broken image: report it as an
            // error and leave the image empty instead of stopping the program.
            VANTOR_CORE_ERROR("Failed to load image! {0}", Path);
            if (Pixels)
                stbi_image_free(Pixels);
            Pixels = nullptr;
            Width = Height = Channels = 0;
        }
    }

    ImageLoader::~ImageLoader()
    {
        if (Pixels)
            stbi_image_free(Pixels);
    }
}
