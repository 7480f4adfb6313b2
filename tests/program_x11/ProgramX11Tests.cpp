#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stb_image_write.h>

#include "support/TestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

// The editor program as a person starts it: the built binary, working folder
// Editor/ of the repository, on an X display (ctest runs this program under
// Xvfb). It must cover the screen with its window, show the menu, open the
// first boss level when its start button is clicked, take a close request from
// the window system and end with exit code 0. The screens are saved as
// "program_x11_screenshot.png" (the menu) and
// "program_x11_level_screenshot.png" (the level) in the working folder for a
// person to look at.

namespace
{
    // The editor process, started in the given folder with the test's environment.
    class EditorProcess
    {
    public:
        bool Start(const std::string& program, const std::string& folder)
        {
            std::string path = program;
            char* argv[] = {path.data(), nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
            const int result = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv, environ);
            posix_spawn_file_actions_destroy(&actions);
            if (result != 0)
                m_Pid = -1;
            return m_Pid > 0;
        }

        // Whether the process has ended; its exit status is kept.
        bool Ended() { return Reap(WNOHANG); }

        // The exit status, once the process has ended.
        int WaitForExit()
        {
            Reap(0);
            return m_Status;
        }

        ~EditorProcess()
        {
            if (m_Pid > 0)
            {
                kill(m_Pid, SIGKILL);
                waitpid(m_Pid, nullptr, 0);
            }
        }

        pid_t Pid() const { return m_Pid; }

    private:
        bool Reap(int options)
        {
            if (m_Pid <= 0)
                return true;
            int status = 0;
            if (waitpid(m_Pid, &status, options) != m_Pid)
                return false;
            m_Pid = -1;
            m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }

        pid_t m_Pid = -1;
        int m_Status = -1;
    };

    // The top-level window that the process marked with its id, or 0.
    Window FindWindowOf(Display* display, pid_t pid)
    {
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return 0;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    }

    struct Placement
    {
        int X = -1;
        int Y = -1;
        int Width = 0;
        int Height = 0;
        bool Viewable = false;
    };

    Placement PlacementOf(Display* display, Window window)
    {
        Placement placement;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes))
            return placement;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &placement.X, &placement.Y, &child);
        placement.Width = attributes.width;
        placement.Height = attributes.height;
        placement.Viewable = attributes.map_state == IsViewable;
        return placement;
    }

    // The whole screen as RGB bytes, top row first.
    std::vector<unsigned char> Screenshot(Display* display, int width, int height)
    {
        std::vector<unsigned char> pixels;
        XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (mask == 0)
                return static_cast<unsigned char>(0);
            int shift = 0;
            while (!((mask >> shift) & 1ul))
                ++shift;
            const unsigned long value = (pixel & mask) >> shift;
            const unsigned long maximum = mask >> shift;
            return static_cast<unsigned char>(value * 255ul / maximum);
        };
        pixels.reserve(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                pixels.push_back(channel(pixel, image->red_mask));
                pixels.push_back(channel(pixel, image->green_mask));
                pixels.push_back(channel(pixel, image->blue_mask));
            }
        XDestroyImage(image);
        return pixels;
    }

    // The lines a command prints on its standard output.
    std::vector<std::string> OutputLines(const std::string& command)
    {
        std::vector<std::string> lines;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return lines;
        std::array<char, 1024> line{};
        while (std::fgets(line.data(), static_cast<int>(line.size()), pipe))
            lines.emplace_back(line.data());
        pclose(pipe);
        return lines;
    }

    // A press or release of the left mouse button at a point of the window.
    void SendClick(Display* display, Window window, int x, int y, int type)
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display);
        event.xbutton.time = CurrentTime;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.x_root = x;
        event.xbutton.y_root = y;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        XFlush(display);
    }

    // What the window system sends when the user closes a window.
    void RequestClose(Display* display, Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
}

// Hybrid-graphics drivers look the two words up among the program's exported
// symbols: both are there, as initialised data.
TEST(ProgramX11, ExportsTheWordsThatAskForTheDiscreteGpu)
{
    std::set<std::string> data;
    for (const std::string& line : OutputLines(std::string("nm -D --defined-only '") + VANTOR_EDITOR_PROGRAM + "'"))
    {
        std::istringstream fields(line);
        std::string address, kind, name;
        if (fields >> address >> kind >> name && kind == "D")
            data.insert(name);
    }
    EXPECT_EQ(data.count("NvOptimusEnablement"), 1u);
    EXPECT_EQ(data.count("AmdPowerXpressRequestHighPerformance"), 1u);
}

// The program these tests start is the one users run: the engine and the
// editor are linked into it, even where the test programs share them as
// libraries, so a fault of that link alone shows here.
TEST(ProgramX11, HasTheEngineAndTheEditorLinkedIn)
{
    const std::vector<std::string> libraries = OutputLines(std::string("ldd '") + VANTOR_EDITOR_PROGRAM + "'");
    ASSERT_FALSE(libraries.empty());
    bool system = false;
    for (const std::string& line : libraries)
    {
        EXPECT_EQ(line.find("libVantor"), std::string::npos) << line;
        EXPECT_EQ(line.find("libEditorLib"), std::string::npos) << line;
        system = system || line.find("libSDL2") != std::string::npos;
    }
    EXPECT_TRUE(system) << "ldd listed none of the program's system libraries";
}

TEST(ProgramX11, EditorFillsTheScreenAndEndsWithCodeZeroOnACloseRequest)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (ctest runs it under Xvfb)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));

    EditorProcess editor;
    ASSERT_TRUE(editor.Start(VANTOR_EDITOR_PROGRAM, VantorTest::SourceDir() + "/Editor"));

    // The window appears and goes full screen. No wait here or below is
    // bound by the clock: each lasts until the program shows what is waited
    // for or ends, however slow the machine; a program that hangs is ended
    // by ctest.
    Window window = 0;
    Placement placement;
    for (;;)
    {
        if (!window)
            window = FindWindowOf(display, editor.Pid());
        if (window)
        {
            placement = PlacementOf(display, window);
            if (placement.Viewable && placement.Width == screenWidth && placement.Height == screenHeight)
                break;
        }
        ASSERT_FALSE(editor.Ended()) << "the editor ended before its window showed";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(window, 0u) << "no window of the editor appeared";
    EXPECT_TRUE(placement.Viewable);
    EXPECT_EQ(placement.X, 0);
    EXPECT_EQ(placement.Y, 0);
    EXPECT_EQ(placement.Width, screenWidth);
    EXPECT_EQ(placement.Height, screenHeight);
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        EXPECT_STREQ(name, "Orlinde");
        XFree(name);
    }

    // Play begins with the start scene, the menu. Its screen-space parts sit
    // at their places in the camera's 1600 x 900 screen, counted from the
    // lower-left corner and stretched over the window, so a picture turned
    // upside down or drawn without its overlay and text fails below. The
    // start button's face (colour 0.25, 0.375, 0.625, not tone-mapped) spans
    // x 64..320 and y 64..128; the white title "Orlinde" starts at (64, 176).
    std::vector<unsigned char> picture;
    auto pixelAt = [&](int x, int yFromBottom) {
        const int column = x * screenWidth / 1600;
        const int row = screenHeight - 1 - yFromBottom * screenHeight / 900;
        const size_t i = (static_cast<size_t>(row) * screenWidth + column) * 3;
        return std::array<int, 3>{picture[i], picture[i + 1], picture[i + 2]};
    };
    const std::array<int, 3> buttonColour{64, 96, 159};
    auto showsButton = [&] {
        const std::array<int, 3> c = pixelAt(80, 70);
        for (size_t i = 0; i < c.size(); ++i)
            if (std::abs(c[i] - buttonColour[i]) > 2)
                return false;
        return true;
    };

    // Let it run until the menu shows: the second frame loads the default
    // project, the third starts play. The renderer builds its programs before
    // the first frame, which takes a while on software GL.
    // Screens are taken every two seconds while the editor runs, until the
    // screen shows what is waited for.
    auto captureUntil = [&](const auto& done) {
        do
        {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            ASSERT_FALSE(editor.Ended()) << "the editor ended while running";
            picture = Screenshot(display, screenWidth, screenHeight);
            ASSERT_EQ(picture.size(), static_cast<size_t>(screenWidth) * screenHeight * 3);
        } while (!done());
    };
    ASSERT_NO_FATAL_FAILURE(captureUntil(showsButton));
    EXPECT_NE(stbi_write_png("program_x11_screenshot.png", screenWidth, screenHeight, 3, picture.data(),
                             screenWidth * 3),
              0);

    // The default project's scene is drawn, not a cleared window: the
    // picture holds many colours, the middle of the screen (the menu's lit
    // ground and emblem) is not black, and the button and title show.
    const size_t middle = (static_cast<size_t>(screenHeight / 2) * screenWidth + screenWidth / 2) * 3;
    auto expectDrawnScene = [&] {
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 2 < picture.size(); i += 3 * 97)
            colours.insert(static_cast<uint32_t>(picture[i] << 16 | picture[i + 1] << 8 | picture[i + 2]));
        EXPECT_GT(colours.size(), 50u) << "distinct colours in a sample of the screen";
        EXPECT_GT(picture[middle] + picture[middle + 1] + picture[middle + 2], 0);
    };
    expectDrawnScene();
    EXPECT_TRUE(showsButton()) << "the start button's face";
    int whiteTitle = 0;
    for (int y = 176; y < 236; ++y)
        for (int x = 64; x < 300; ++x)
        {
            const std::array<int, 3> c = pixelAt(x, y);
            whiteTitle += c[0] == 255 && c[1] == 255 && c[2] == 255;
        }
    EXPECT_GT(whiteTitle, 500) << "white pixels of the title";

    // A press on the start button opens the first boss level. The pointer
    // moves onto the button's middle first, and the button is held until the
    // level has replaced the menu: a button takes a press in a frame after
    // the one that saw the pointer come onto it, and however few frames the
    // program draws a second, one of them sees it held.
    const int buttonX = 192 * screenWidth / 1600;
    const int buttonY = screenHeight - 1 - 96 * screenHeight / 900;
    XWarpPointer(display, None, window, 0, 0, 0, 0, buttonX, buttonY);
    XFlush(display);
    SendClick(display, window, buttonX, buttonY, ButtonPress);
    ASSERT_NO_FATAL_FAILURE(captureUntil([&] { return !showsButton(); }));
    SendClick(display, window, buttonX, buttonY, ButtonRelease);
    // The boss walks out of its lair into the camera's view during its
    // intro; its deep blue hide (the sheet around it is clear) stands out
    // against the green floor and the lavender beyond the arena's edge.
    auto bossBlue = [&] {
        int count = 0;
        for (int y = 0; y < 900; y += 4)
            for (int x = 0; x < 1600; x += 4)
            {
                const std::array<int, 3> c = pixelAt(x, y);
                count += c[2] > c[0] + 60 && c[2] > c[1] + 50;
            }
        return count;
    };
    // Once the intro is over the camera follows the player, so the hero's red
    // cloak stands where the follow offset puts it, in the middle of the
    // screen, against the arena's green floor. During the intro the camera
    // looks elsewhere: the screen is taken when both fighters are in view.
    auto heroRed = [&] {
        int count = 0;
        for (int y = 370; y < 500; ++y)
            for (int x = 720; x < 920; ++x)
            {
                const std::array<int, 3> c = pixelAt(x, y);
                count += c[0] > c[1] + 40 && c[0] > c[2];
            }
        return count;
    };
    // The intro must end first. On a busy machine the program draws few frames
    // a second and the game, handed at most 30 ms of each, runs slower than
    // real time, so the wait is long.
    ASSERT_NO_FATAL_FAILURE(captureUntil([&] { return bossBlue() >= 1000 && heroRed() > 1000; }));
    EXPECT_NE(stbi_write_png("program_x11_level_screenshot.png", screenWidth, screenHeight, 3, picture.data(),
                             screenWidth * 3),
              0);
    // The level is drawn in place of the menu: its lit arena fills the
    // screen, and the menu's button is gone.
    EXPECT_FALSE(showsButton()) << "the menu is gone";
    expectDrawnScene();
    EXPECT_GT(heroRed(), 1000) << "red pixels of the hero";
    EXPECT_GE(bossBlue(), 1000) << "blue pixels of the boss, in a sample of every fourth pixel";

    RequestClose(display, window);
    EXPECT_EQ(editor.WaitForExit(), 0);
    XCloseDisplay(display);
}
