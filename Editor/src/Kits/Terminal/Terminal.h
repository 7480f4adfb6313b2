#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

namespace UI::Term
{
    // A lock for the message list, which the logging worker fills while the
    // main thread draws it. Held only for a copy, an append or a walk.
    class SpinLock
    {
    public:
        void lock()
        {
            while (m_Flag.test_and_set(std::memory_order_acquire))
                m_Flag.wait(true, std::memory_order_relaxed);
        }
        void unlock()
        {
            m_Flag.clear(std::memory_order_release);
            m_Flag.notify_one();
        }

    private:
        std::atomic_flag m_Flag;
    };

    // One line of the terminal: the formatted log line (without its line end)
    // and the part of it that the pattern's colour markers enclose. Lines the
    // terminal writes itself (echoed input and its answers) are shown at every
    // level setting.
    struct Message
    {
        spdlog::level::level_enum Level = spdlog::level::trace;
        std::string Text;
        std::size_t ColourStart = 0;
        std::size_t ColourEnd = 0;
        bool FromTerminal = false;
    };

    // The terminal's log sink and command handler: formats each message with
    // its own pattern and keeps the newest ones for the terminal to show. The
    // logging worker calls it under the sink's mutex; the message list has a
    // spin lock of its own, taken by every reader and writer.
    class LogSink : public spdlog::sinks::base_sink<std::mutex>
    {
    public:
        explicit LogSink(std::string name = {}) : m_Name(std::move(name)) {}

        // The text the handler was made with.
        const std::string& Name() const { return m_Name; }

        // Keeps at most count messages from now on, dropping the oldest.
        void SetMaxMessages(std::size_t count);
        std::size_t GetMaxMessages();

        // A copy of the kept messages, oldest first.
        std::vector<Message> Messages();
        void ClearMessages();
        // Appends a line of the terminal's own, within the message limit.
        void AddMessage(Message message);

        // How many messages were ever added, dropped ones included.
        uint64_t AddedCount();

        // Calls visit(const Message&) for every kept message, oldest first,
        // holding the list's lock; visit must not log or add messages.
        template <typename Visit>
        void VisitMessages(Visit&& visit)
        {
            std::lock_guard<SpinLock> lock(m_Lock);
            for (const Message& message : m_Messages)
                visit(message);
        }

    protected:
        void sink_it_(const spdlog::details::log_msg& msg) override;
        void flush_() override {}

    private:
        void Append(Message message);

        std::string m_Name;
        SpinLock m_Lock;
        std::deque<Message> m_Messages;
        std::size_t m_MaxMessages = std::numeric_limits<std::size_t>::max();
        uint64_t m_Added = 0;
    };

    // A log terminal: the message list fed by its sink, its display settings,
    // an input line and the command history. The sink is shared with the
    // logger it is attached to, so it outlives the terminal if the logger
    // still holds it.
    class Terminal
    {
    public:
        Terminal();
        explicit Terminal(std::shared_ptr<LogSink> helper);

        void SetMaxMessages(std::size_t count) { m_Helper->SetMaxMessages(count); }
        // The lowest level the terminal's level selector offers.
        void SetMinLogLevel(spdlog::level::level_enum level);
        spdlog::level::level_enum GetMinLogLevel() const { return m_MinLogLevel; }

        const std::shared_ptr<LogSink>& GetTerminalHelper() const { return m_Helper; }

        // Draws the terminal in its own window: the settings bar (auto-scroll,
        // auto-wrap, clear, level selector, filter), the messages and the input
        // line. A line entered there is executed.
        void Show();

        // Handles a command line: "!!" stands for the previous line; the line
        // is echoed and kept in the history, and since no command is known
        // the answer is its first word followed by ": command not found". A
        // line of spaces alone does nothing.
        void Execute(const std::string& line);
        const std::vector<std::string>& History() const { return m_History; }

        // The title of the terminal's window.
        static constexpr const char* WindowName = "terminal";

        // Display settings of the settings bar.
        bool AutoScroll = true;
        bool AutoWrap = true;
        // Log messages below this level are hidden.
        spdlog::level::level_enum ShownLevel = spdlog::level::trace;

    private:
        void DrawSettings();
        void DrawMessages();
        void DrawInput();

        std::shared_ptr<LogSink> m_Helper;
        spdlog::level::level_enum m_MinLogLevel = spdlog::level::info;
        std::vector<std::string> m_History;
        char m_Filter[128] = {};
        char m_Input[512] = {};
        uint64_t m_ShownCount = 0;
    };
}
