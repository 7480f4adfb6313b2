// The image library's implementation, compiled here alone and with its
// variables set to zero where it declares them without a value
// (Vantor/CMakeLists.txt). Its functions are static to this file, so that
// they never meet the shared library's, which the tests and tools still
// link for writing images.
#include "Vantor/Utilities/Image/Decoder.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    // The library holds far fewer blocks at once in any decode (a JPEG's
    // record, three per component and its picture).
    constexpr unsigned kMostBlocks = 64;

    // A call into the library under way on this thread: the bytes it may
    // still take, the blocks it holds, and where it is left from when it
    // asks for more than it may take (or than kMostBlocks blocks). Outside
    // a call, Active is false and blocks are freed without counting.
    struct CallBudget
    {
        struct Block
        {
            void* Pointer;
            size_t Size;
        };
        bool Active = false;
        uint64_t Left = 0;
        unsigned Count = 0;
        Block Blocks[kMostBlocks];
        std::jmp_buf Refused;
    };
    [[gnu::tls_model("initial-exec")]] thread_local CallBudget t_Budget;

    // Leaves the library at once, back where the call began, which frees
    // the blocks it holds. A refused allocation never returns to the
    // library, so that each block it is given comes straight from calloc:
    // the compiler then leaves out the library's own clearing of such a
    // block (as of a GIF's screen, which its first frame never draws on),
    // and its pages are not touched for nothing.
    [[noreturn]] void Refuse()
    {
        std::longjmp(t_Budget.Refused, 1);
    }

    [[gnu::always_inline]] inline void Take(size_t size)
    {
        if (size > t_Budget.Left || t_Budget.Count == kMostBlocks)
            Refuse();
        t_Budget.Left -= size;
    }

    CallBudget::Block* Held(void* pointer)
    {
        for (unsigned i = 0; i < t_Budget.Count; ++i)
            if (t_Budget.Blocks[i].Pointer == pointer)
                return &t_Budget.Blocks[i];
        return nullptr;
    }

    // The library allocates only within a call (WithinBudget), under its
    // budget.
    [[gnu::always_inline]] inline void* ZeroedBlock(size_t size)
    {
        Take(size);
        void* block = std::calloc(1, size);
        t_Budget.Blocks[t_Budget.Count++] = {block, size};
        return block;
    }

    // A block of `size` bytes holding the old block's bytes, the rest zero;
    // the old block is kept when none is given. The library grows only
    // blocks it holds.
    void* GrownBlock(void* pointer, size_t size)
    {
        if (!pointer)
            return ZeroedBlock(size);
        CallBudget::Block* held = Held(pointer);
        if (!held)
            Refuse();
        const size_t old = held->Size;
        if (size > old)
            Take(size - old);
        auto* block = static_cast<unsigned char*>(std::realloc(pointer, size));
        if (!block)
        {
            t_Budget.Left += size > old ? size - old : 0;
            return nullptr;
        }
        if (size > old)
            std::memset(block + old, 0, size - old);
        else
            t_Budget.Left += old - size;
        *held = {block, size};
        return block;
    }

    void FreeBlock(void* pointer)
    {
        if (t_Budget.Active)
            if (CallBudget::Block* held = Held(pointer))
            {
                t_Budget.Left += held->Size;
                *held = t_Budget.Blocks[--t_Budget.Count];
            }
        std::free(pointer);
    }

    // Runs `call` into the library with `budget` bytes to take; false when
    // it asked for more, and was left, its blocks freed. The blocks it keeps
    // are its caller's.
    template <typename Call>
    bool WithinBudget(uint64_t budget, Call call)
    {
        t_Budget.Active = true;
        t_Budget.Left = budget;
        t_Budget.Count = 0;
        if (setjmp(t_Budget.Refused) != 0)
        {
            for (unsigned i = 0; i < t_Budget.Count; ++i)
            {
                std::free(t_Budget.Blocks[i].Pointer);
                t_Budget.Blocks[i] = {};
            }
            t_Budget.Count = 0;
            t_Budget.Active = false;
            return false;
        }
        call();
        t_Budget.Count = 0;
        t_Budget.Active = false;
        return true;
    }

    // Reading a header takes at most the library's own records (a JPEG's
    // tables, a GIF's code table), well under this.
    constexpr uint64_t kHeaderBudget = uint64_t{1} << 20;
}

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_MALLOC(size) ZeroedBlock(size)
#define STBI_REALLOC_SIZED(pointer, oldSize, newSize) GrownBlock(pointer, newSize)
#define STBI_FREE(pointer) FreeBlock(pointer)
// The library takes every block through this one function: inlined where it
// is called, as a plain calloc would be, it lets the compiler see that each
// block it clears has been zero since calloc.
static inline void* stbi__malloc(size_t size) __attribute__((always_inline));
#include <stb_image.h>

namespace Vantor::Utilities::Image
{
    namespace
    {
        const stbi_uc* Data(std::string_view bytes)
        {
            return reinterpret_cast<const stbi_uc*>(bytes.data());
        }

        bool Fits(std::string_view bytes)
        {
            return !bytes.empty() && bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max());
        }
    }

    bool ReadDecoderInfo(std::string_view bytes, DecoderInfo& info)
    {
        if (!Fits(bytes))
            return false;
        if (IsPsd(bytes))
            return ReadPsdInfo(bytes, info);
        if (IsPnm(bytes))
            return ReadPnmInfo(bytes, info);
        const int length = static_cast<int>(bytes.size());
        bool read = false;
        const bool within = WithinBudget(kHeaderBudget, [&] {
            read = stbi_info_from_memory(Data(bytes), length, &info.Width, &info.Height, &info.Channels);
            info.SampleBytes = stbi_is_hdr_from_memory(Data(bytes), length)       ? 4
                               : stbi_is_16_bit_from_memory(Data(bytes), length) ? 2
                                                                                 : 1;
        });
        return within && read;
    }

    Decoded Decode(std::string_view bytes, bool flip, uint64_t budget)
    {
        Decoded decoded;
        if (!Fits(bytes))
            return decoded;
        if (IsPsd(bytes))
            return DecodePsd(bytes, flip, budget);
        if (IsPnm(bytes))
            return DecodePnm(bytes, flip, budget);
        stbi_set_flip_vertically_on_load_thread(flip ? 1 : 0);
        decoded.OverBudget = !WithinBudget(budget, [&] {
            decoded.Pixels = stbi_load_from_memory(Data(bytes), static_cast<int>(bytes.size()), &decoded.Width,
                                                   &decoded.Height, &decoded.Channels, 0);
        });
        if (decoded.OverBudget)
            decoded = {.OverBudget = true};
        return decoded;
    }

    void FreePixels(unsigned char* pixels)
    {
        stbi_image_free(pixels);
    }
}
